// bench/peer_gcrypt_pk.cpp: the public-key figures through libgcrypt's S-expression interface
// (its only public one for RSA) and its MPI functions.
#include <gcrypt.h>

#include <string>

#include "bench/bench.h"

namespace bench {
namespace {

gcry_mpi_t mpi(const std::vector<uint8_t>& v) {
  gcry_mpi_t m = nullptr;
  gcry_mpi_scan(&m, GCRYMPI_FMT_USG, v.data(), v.size(), nullptr);
  return m;
}

}  // namespace

void register_gcrypt_pk() {
  const uint8_t* digest = input();
  gcry_sexp_t data = nullptr;
  gcry_sexp_build(&data, nullptr, "(data (flags pkcs1) (hash sha256 %b))", 32, digest);
  for (int bits : {1024, 2048, 4096}) {
    const RsaKey& k = rsa_key(bits);
    // libgcrypt wants p < q and u = p^-1 mod q: our q, our p and our q^-1 mod p.
    gcry_sexp_t skey = nullptr, pkey = nullptr;
    gcry_sexp_build(&skey, nullptr, "(private-key (rsa (n %m) (e %m) (d %m) (p %m) (q %m) (u %m)))",
                    mpi(k.n), mpi(k.e), mpi(k.d), mpi(k.q), mpi(k.p), mpi(k.qinv));
    gcry_sexp_build(&pkey, nullptr, "(public-key (rsa (n %m) (e %m)))", mpi(k.n), mpi(k.e));
    if (skey == nullptr || pkey == nullptr) continue;
    const std::string name = "RSA-" + std::to_string(bits);
    add_op(name + " sign", "libgcrypt", "gcry_pk_sign pkcs1 sha256", [=] {
      gcry_sexp_t sig = nullptr;
      gcry_pk_sign(&sig, data, skey);
      gcry_sexp_release(sig);
    });
    gcry_sexp_t sig = nullptr;
    gcry_pk_sign(&sig, data, skey);
    add_op(name + " verify", "libgcrypt", "gcry_pk_verify", [=] {
      if (gcry_pk_verify(sig, data, pkey) != 0) __builtin_trap();
    });
  }
  gcry_sexp_t parms = nullptr;
  gcry_sexp_build(&parms, nullptr, "(genkey (rsa (nbits 4:2048) (rsa-use-e 5:65537)))");
  add_op("RSA-2048 keygen", "libgcrypt", "gcry_pk_genkey(rsa 2048, 65537)", [parms] {
    gcry_sexp_t key = nullptr;
    gcry_pk_genkey(&key, parms);
    gcry_sexp_release(key);
  }, true);

  gcry_mpi_t m = mpi(bn_operand(2048, 2));
  gcry_mpi_t a = mpi(bn_operand(2048, 0));
  gcry_mpi_mod(a, a, m);
  // The exponent marked secret (secure memory), as libgcrypt holds private exponents.
  gcry_mpi_t e = mpi(bn_operand(2048, 1));
  gcry_mpi_set_flag(e, GCRYMPI_FLAG_SECURE);
  gcry_mpi_t r = gcry_mpi_new(2048);
  add_op("BN modexp 2048 ct", "libgcrypt", "gcry_mpi_powm (exponent GCRYMPI_FLAG_SECURE)",
         [=] { gcry_mpi_powm(r, a, e, m); });
}

}  // namespace bench
