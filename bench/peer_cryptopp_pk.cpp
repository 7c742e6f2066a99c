// bench/peer_cryptopp_pk.cpp: the public-key figures through Crypto++.
#include <cryptopp/asn.h>
#include <cryptopp/eccrypto.h>
#include <cryptopp/ec2n.h>
#include <cryptopp/integer.h>
#include <cryptopp/oids.h>
#include <cryptopp/nbtheory.h>
#include <cryptopp/osrng.h>
#include <cryptopp/pssr.h>
#include <cryptopp/rsa.h>
#include <cryptopp/sha.h>

#include <memory>
#include <string>

#include "bench/bench.h"

namespace bench {
namespace {

// Registers RSA signing, verification and key generation, a 2048-bit modular exponentiation and,
// when OV_BENCH_ECDSA is defined, ECDSA over binary curves. Keys and operands arrive as byte
// vectors, which integer() reads as big-endian numbers. Signers, verifiers and one random pool are
// held by shared_ptr, because the closures run after the registering function's locals are gone.
// Each verify closure checks a signature made once at registration.
CryptoPP::Integer integer(const std::vector<uint8_t>& v) { return CryptoPP::Integer(v.data(), v.size()); }

}  // namespace

void register_cryptopp_pk() {
  using namespace CryptoPP;
  auto rng = std::make_shared<AutoSeededRandomPool>();
  const uint8_t* msg = input();
  for (int bits : {1024, 2048, 4096}) {
    const RsaKey& k = rsa_key(bits);
    RSA::PrivateKey priv;
    // Crypto++'s u is q^-1 mod p, as ours.
    priv.Initialize(integer(k.n), integer(k.e), integer(k.d), integer(k.p), integer(k.q), integer(k.dp),
                    integer(k.dq), integer(k.qinv));
    // The signer keeps its own copy of the key, so priv may go out of scope at the end of the
    // iteration.
    auto signer = std::make_shared<RSASS<PKCS1v15, SHA256>::Signer>(priv);
    auto verifier = std::make_shared<RSASS<PKCS1v15, SHA256>::Verifier>(*signer);
    const std::string name = "RSA-" + std::to_string(bits);
    // The signer hashes its message: 32 bytes of it, a negligible part of the operation.
    add_op(name + " sign", "crypto++", "RSASS<PKCS1v15,SHA256>::Signer::SignMessage (blinded)", [=] {
      // Room for the largest key here: 4096 bits / 8 = 512 bytes.
      uint8_t sig[512];
      signer->SignMessage(*rng, msg, 32, sig);
    });
    // The buffer starts at the upper bound and is then cut to the length SignMessage returns,
    // since sig->size() is what the verifier is given.
    auto sig = std::make_shared<std::vector<uint8_t>>(signer->MaxSignatureLength());
    sig->resize(signer->SignMessage(*rng, msg, 32, sig->data()));
    add_op(name + " verify", "crypto++", "RSASS<PKCS1v15,SHA256>::Verifier::VerifyMessage", [=] {
      // A failed check stops the process, so no figure can come from rejected signatures.
      if (!verifier->VerifyMessage(msg, 32, sig->data(), sig->size())) __builtin_trap();
    });
  }
  add_op("RSA-2048 keygen", "crypto++", "InvertibleRSAFunction::Initialize(rng, 2048, 65537)", [rng] {
    InvertibleRSAFunction key;
    key.Initialize(*rng, 2048, 65537);
  }, true);

  auto m = std::make_shared<Integer>(integer(bn_operand(2048, 2)));
  // Operand 0 is the base, 1 the exponent and 2 the modulus. The base is reduced here, outside the
  // measured closure.
  auto a = std::make_shared<Integer>(integer(bn_operand(2048, 0)) % *m);
  auto e = std::make_shared<Integer>(integer(bn_operand(2048, 1)));
  add_op("BN modexp 2048 ct", "crypto++", "a_exp_b_mod_c (Montgomery; no constant-time form)",
         [=] { (void)a_exp_b_mod_c(*a, *e, *m); });

#if defined(OV_BENCH_ECDSA)
  // The binary curves, which the other peers lack.
  struct BinaryCurve {
    const char* name;
    // A function pointer, because Crypto++ offers its curve identifiers as functions that build an
    // OID when called.
    OID (*oid)();
  };
  for (const BinaryCurve& c : {BinaryCurve{"sect163k1", ASN1::sect163k1}, BinaryCurve{"sect233r1", ASN1::sect233r1},
                               BinaryCurve{"sect283r1", ASN1::sect283r1}, BinaryCurve{"sect571r1", ASN1::sect571r1}}) {
    using Curve = ECDSA<EC2N, SHA256>;
    Curve::PrivateKey priv;
    // Draws a new random private key on the named curve, so the ECDSA keys differ from run to run,
    // while the RSA keys come from rsa_key().
    priv.Initialize(*rng, c.oid());
    auto signer = std::make_shared<Curve::Signer>(priv);
    auto verifier = std::make_shared<Curve::Verifier>(*signer);
    const std::string name = std::string("ECDSA ") + c.name;
    add_op(name + " sign", "crypto++", "ECDSA<EC2N,SHA256>::Signer::SignMessage", [=] {
      // The signature is r and s, each as long as the group order. For sect571r1 that is 72 bytes
      // each, 144 in all.
      uint8_t sig[160];
      signer->SignMessage(*rng, msg, 32, sig);
    });
    auto sig = std::make_shared<std::vector<uint8_t>>(signer->MaxSignatureLength());
    sig->resize(signer->SignMessage(*rng, msg, 32, sig->data()));
    add_op(name + " verify", "crypto++", "ECDSA<EC2N,SHA256>::Verifier::VerifyMessage", [=] {
      if (!verifier->VerifyMessage(msg, 32, sig->data(), sig->size())) __builtin_trap();
    });
  }
#endif
}

}  // namespace bench
