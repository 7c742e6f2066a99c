// crypto/evp/evp_pkey.cpp: PKCS#8 PrivateKeyInfo and its conversion to and from the key holder,
// including the DSA layouts other software writes: parameters embedded with the key, and the
// "database" form that keeps the public value next to the private one.
// SPDX-License-Identifier: Apache-2.0
#include <cstddef>
#include <cstring>

#include <orvane/asn1.h>
#include <orvane/asn1t.h>
#include <orvane/bn.h>
#include <orvane/crypto.h>
#include <orvane/dsa.h>
#include <orvane/ec.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/objects.h>
#include <orvane/rsa.h>
#include <orvane/x509.h>

#include "crypto/internal/dsa_key.h"
#include "crypto/internal/ec.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace {

// The private key may sit in the released record: wipe it first.
int p8_cb(int event, ASN1_VALUE** pval, const ASN1_ITEM*) {
  // Other lifecycle events return 1 at once, so the ASN.1 library carries on with its normal
  // handling.
  if (event != ASN1_EV_FREE_BEFORE) return 1;
  auto* p8 = reinterpret_cast<PKCS8_PRIV_KEY_INFO*>(*pval);
  // Only these two types are taken as holding an ASN1_STRING here; for another type the union may
  // hold something else, so it must not be read as a string. SEQUENCE is included because
  // PKCS8_set_broken can relabel a key body without moving its bytes.
  if (p8 != nullptr && p8->pkey != nullptr && p8->pkey->value.asn1_string != nullptr &&
      (p8->pkey->type == V_ASN1_OCTET_STRING || p8->pkey->type == V_ASN1_SEQUENCE)) {
    ASN1_STRING* s = p8->pkey->value.asn1_string;
    if (s->data != nullptr) ORVANE_cleanse(s->data, static_cast<size_t>(s->length));
  }
  return 1;
}

// Ties p8_cb to the record's template, so the wipe runs whenever a record is freed through
// PKCS8_PRIV_KEY_INFO_free, error paths included.
const ASN1_ITEM_HOOKS kP8Hooks = {nullptr, 0, 0, 0, p8_cb, 0};

}  // namespace

// The key body is declared as ANY rather than OCTET STRING so that records with a bare SEQUENCE in
// that place also decode; EVP_PKCS82PKEY then tells the two apart by type. The attributes are an
// optional SET under implicit tag [0].
ASN1_SEQUENCE(PKCS8_PRIV_KEY_INFO) = {
    ASN1_SIMPLE(PKCS8_PRIV_KEY_INFO, version, ASN1_INTEGER),
    ASN1_SIMPLE(PKCS8_PRIV_KEY_INFO, pkeyalg, X509_ALGOR),
    ASN1_SIMPLE(PKCS8_PRIV_KEY_INFO, pkey, ASN1_ANY),
    ASN1_IMP_SET_OF_OPT(PKCS8_PRIV_KEY_INFO, attributes, X509_ATTRIBUTE, 0),
} ASN1_SEQUENCE_END_HOOKS(PKCS8_PRIV_KEY_INFO, &kP8Hooks)
ASN1_ITEM_EXPORT(PKCS8_PRIV_KEY_INFO)
ASN1_IMPLEMENT_FUNCTIONS(PKCS8_PRIV_KEY_INFO)

namespace {

// Wipes the number's bytes before releasing it, because integer_to_bn and bn_der pass private
// values through temporary ASN1_INTEGERs.
void free_secret_integer(ASN1_INTEGER* a) {
  if (a == nullptr) return;
  if (a->data != nullptr) ORVANE_cleanse(a->data, static_cast<size_t>(a->length));
  ASN1_INTEGER_free(a);
}

// One DER element: its full encoding [p, p + len).
struct Element {
  const unsigned char* p = nullptr;
  long len = 0;
  int tag = -1;
};

// Reads one definite-length universal element at *in within end; advances *in past it.
bool next_element(const unsigned char** in, const unsigned char* end, Element* out) {
  const unsigned char* p = *in;
  long len = 0;
  int tag = 0;
  int cls = 0;
  const int r = ASN1_get_object(&p, &len, &tag, &cls, end - *in);
  if ((r & ASN1_HDR_ERROR) != 0 || (r & ASN1_HDR_INDEFINITE) != 0 || cls != V_ASN1_UNIVERSAL)
    return false;
  // Compares with the bytes left after the header rather than computing p + len first, so an
  // oversized length cannot produce a pointer beyond end.
  if (len > end - p) return false;
  out->p = *in;
  // Header size plus content size: for the bytes 02 01 05 the header takes 2 and len is 1, so the
  // element is 3 bytes long. The header is kept because the d2i functions expect a complete
  // encoding.
  out->len = (p - *in) + len;
  out->tag = tag;
  *in = p + len;
  return true;
}

// Converts one INTEGER element to a BIGNUM that the caller owns, or returns null. The intermediate
// copy is wiped even for public input, since the function cannot tell which kind it was given.
BIGNUM* integer_to_bn(const Element& e) {
  const unsigned char* p = e.p;
  ASN1_INTEGER* ai = d2i_ASN1_INTEGER(nullptr, &p, e.len);
  if (ai == nullptr) return nullptr;
  BIGNUM* bn = ASN1_INTEGER_to_BN(ai, nullptr);
  free_secret_integer(ai);
  return bn;
}

// The DSA key of a PKCS#8 record; records the layout it was found in.
DSA* dsa_from_p8(PKCS8_PRIV_KEY_INFO* p8, const unsigned char* key, long keylen) {
  DSA* dsa = nullptr;
  BIGNUM* priv = nullptr;
  const unsigned char* end = key + keylen;
  // The first byte picks the layout: 0x30, a constructed SEQUENCE, means a pair of values, while
  // anything else must be a lone INTEGER holding the private key.
  if (keylen > 0 && key[0] == (V_ASN1_SEQUENCE | V_ASN1_CONSTRUCTED)) {
    const unsigned char* p = key;
    Element outer;
    // The SEQUENCE must fill the whole body. That also makes end the end of its contents, so the
    // same bound serves for the two inner elements.
    if (!next_element(&p, end, &outer) || p != end || outer.tag != V_ASN1_SEQUENCE) return nullptr;
    // Step inside the outer SEQUENCE (its header was checked above).
    const unsigned char* q = key;
    long inner_len = 0;
    int tag = 0;
    int cls = 0;
    // Called only to move q past the header; the lengths and tags it writes are not used.
    ASN1_get_object(&q, &inner_len, &tag, &cls, keylen);
    Element first;
    Element second;
    // Exactly two elements are accepted, and the private key is the second one in both paired
    // layouts. What the first one is decides between them.
    if (!next_element(&q, end, &first) || !next_element(&q, end, &second) || q != end ||
        second.tag != V_ASN1_INTEGER)
      return nullptr;
    if (first.tag == V_ASN1_SEQUENCE) {
      const unsigned char* pp = first.p;
      dsa = d2i_DSAparams(nullptr, &pp, first.len);
      // Parameters that decode but leave bytes over inside their own element are rejected as well.
      if (dsa == nullptr || pp != first.p + first.len) {
        DSA_free(dsa);
        return nullptr;
      }
      p8->broken = PKCS8_EMBEDDED_PARAM;
    } else if (first.tag == V_ASN1_INTEGER) {
      p8->broken = PKCS8_NS_DB;  // the public value is recomputed below, not trusted
    } else {
      return nullptr;
    }
    priv = integer_to_bn(second);
  } else {
    // Standard layout: the body is one INTEGER with nothing after it. p8->broken keeps the value
    // EVP_PKCS82PKEY gave it.
    const unsigned char* p = key;
    Element only;
    if (!next_element(&p, end, &only) || p != end || only.tag != V_ASN1_INTEGER) return nullptr;
    priv = integer_to_bn(only);
  }
  if (priv == nullptr) {
    DSA_free(dsa);
    return nullptr;
  }
  // No parameters came with the key, as in the lone INTEGER and the public/private pair, so they
  // must come from the algorithm identifier. An absent parameter or one that is not a SEQUENCE
  // makes the record unusable.
  if (dsa == nullptr) {
    const ASN1_TYPE* param = p8->pkeyalg->parameter;
    if (param == nullptr || param->type != V_ASN1_SEQUENCE || param->value.sequence == nullptr) {
      BN_clear_free(priv);
      return nullptr;
    }
    // A SEQUENCE held in an ASN1_TYPE keeps its full encoding, header included, so it can go
    // straight to d2i_DSAparams.
    const unsigned char* pp = param->value.sequence->data;
    const long plen = param->value.sequence->length;
    dsa = d2i_DSAparams(nullptr, &pp, plen);
    if (dsa == nullptr || pp != param->value.sequence->data + plen) {
      DSA_free(dsa);
      BN_clear_free(priv);
      return nullptr;
    }
  }
  // From here the DSA record owns priv, so later failures free only dsa; freeing priv too would
  // release it twice.
  dsa->priv_key = priv;
  BN_CTX* ctx = BN_CTX_new();
  // The public value is computed for every layout, because a lone INTEGER or an embedded-parameter
  // pair carries none.
  dsa->pub_key = BN_new();
  if (ctx == nullptr || dsa->pub_key == nullptr ||
      !ov::dsa::public_from_private(dsa, dsa->pub_key, ctx)) {
    BN_CTX_free(ctx);
    DSA_free(dsa);
    return nullptr;
  }
  BN_CTX_free(ctx);
  return dsa;
}

// The EC key of a PKCS#8 record; the public point is computed when the body lacks it.
EC_KEY* ec_from_p8(const PKCS8_PRIV_KEY_INFO* p8, const unsigned char* key, long keylen) {
  // The curve comes from the algorithm identifier and is set on the key before the body is
  // decoded, because an ECPrivateKey may leave out its own parameters, as the ones written by
  // set_ec do.
  EC_GROUP* group = ov::ec::group_from_parameter(p8->pkeyalg->parameter);
  if (group == nullptr) return nullptr;
  EC_KEY* ec = EC_KEY_new();
  const bool ok = ec != nullptr && EC_KEY_set_group(ec, group);
  // The local group is released whether or not it was set, so later code must fetch the group from
  // the key.
  EC_GROUP_free(group);
  if (!ok) {
    EC_KEY_free(ec);
    return nullptr;
  }
  const unsigned char* p = key;
  // Decodes into the prepared key, and the body must be used up exactly; trailing bytes are an
  // error.
  if (d2i_ECPrivateKey(&ec, &p, keylen) == nullptr || p != key + keylen) {
    EC_KEY_free(ec);
    return nullptr;
  }
  if (EC_KEY_get0_public_key(ec) != nullptr) return ec;
  const EC_GROUP* g = EC_KEY_get0_group(ec);
  EC_POINT* pub = EC_POINT_new(g);
  BN_CTX* ctx = BN_CTX_new();
  // The public point is the private scalar times the curve's generator. The && chain stops at the
  // first failure, and the temporaries are freed afterwards in either case.
  const bool made =
      pub != nullptr && ctx != nullptr &&
      ov::ec::mul_secret_ct(g, pub, EC_KEY_get0_private_key(ec), nullptr, ctx) &&
      EC_KEY_set_public_key(ec, pub);
  BN_CTX_free(ctx);
  EC_POINT_free(pub);
  if (!made) {
    EC_KEY_free(ec);
    return nullptr;
  }
  return ec;
}

}  // namespace

// Builds a new key holder from a record, or returns null with an error queued. The caller keeps p8
// and must free both objects, but p8 is not left untouched: its broken field is set to the layout
// found.
extern "C" OV_API EVP_PKEY* EVP_PKCS82PKEY(PKCS8_PRIV_KEY_INFO* p8) {
  if (p8 == nullptr || p8->pkeyalg == nullptr || p8->pkey == nullptr) {
    OV_ERR(EVP, EVP_PKCS82PKEY, DECODE_ERROR);
    return nullptr;
  }
  EVP_PKEY* pkey = EVP_PKEY_new();
  if (pkey == nullptr) {
    OV_ERR_R(EVP, EVP_PKCS82PKEY, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  // Stays null when the body is neither an OCTET STRING nor a SEQUENCE; that is rejected after the
  // algorithm check, so an unknown algorithm is reported first.
  const ASN1_STRING* body = nullptr;
  if (p8->pkey->type == V_ASN1_OCTET_STRING) {
    // A first answer from the outer wrapping alone. For DSA, dsa_from_p8 replaces it when the
    // contents turn out to be one of the paired layouts.
    p8->broken = PKCS8_OK;
    body = p8->pkey->value.octet_string;
  } else if (p8->pkey->type == V_ASN1_SEQUENCE) {
    p8->broken = PKCS8_NO_OCTET;
    body = p8->pkey->value.sequence;
  }
  const int nid = OBJ_obj2nid(p8->pkeyalg->algorithm);
  if (nid != NID_rsaEncryption && nid != NID_dsa && nid != NID_X9_62_id_ecPublicKey) {
    OV_ERR(EVP, EVP_PKCS82PKEY, UNSUPPORTED_PRIVATE_KEY_ALGORITHM);
    char txt[80];
    // When the identifier has no text form, the error data still gets a terminated, empty string.
    if (OBJ_obj2txt(txt, sizeof(txt), p8->pkeyalg->algorithm, 0) <= 0) txt[0] = '\0';
    ERR_add_error_data(2, "TYPE=", txt);
    EVP_PKEY_free(pkey);
    return nullptr;
  }
  if (body == nullptr || body->data == nullptr) {
    OV_ERR(EVP, EVP_PKCS82PKEY, DECODE_ERROR);
    EVP_PKEY_free(pkey);
    return nullptr;
  }
  if (nid == NID_rsaEncryption) {
    const unsigned char* p = body->data;
    RSA* rsa = d2i_RSAPrivateKey(nullptr, &p, body->length);
    if (rsa == nullptr) {
      OV_ERR(EVP, EVP_PKCS82PKEY, DECODE_ERROR);
      EVP_PKEY_free(pkey);
      return nullptr;
    }
    // The holder takes over the key, so freeing pkey later frees the RSA key with it; the EC and
    // DSA branches work the same way.
    EVP_PKEY_assign_RSA(pkey, rsa);
    return pkey;
  }
  if (nid == NID_X9_62_id_ecPublicKey) {
    EC_KEY* ec = ec_from_p8(p8, body->data, body->length);
    if (ec == nullptr) {
      OV_ERR_R(EVP, EVP_PKCS82PKEY, ERR_R_EC_LIB);
      EVP_PKEY_free(pkey);
      return nullptr;
    }
    EVP_PKEY_assign_EC_KEY(pkey, ec);
    return pkey;
  }
  DSA* dsa = dsa_from_p8(p8, body->data, body->length);
  if (dsa == nullptr) {
    OV_ERR(EVP, EVP_PKCS82PKEY, DECODE_ERROR);
    EVP_PKEY_free(pkey);
    return nullptr;
  }
  EVP_PKEY_assign_DSA(pkey, dsa);
  return pkey;
}

namespace {

// Writes a SEQUENCE around two complete DER encodings; the result is OV_MALLOCed.
unsigned char* sequence_of_two(const unsigned char* a, int alen, const unsigned char* b, int blen,
                               int* outlen) {
  const int content = alen + blen;
  // Header plus content: two 3-byte INTEGERs give content 6 and total 8, while content 200 needs a
  // 3-byte header and gives 203.
  const int total = ASN1_object_size(1, content, V_ASN1_SEQUENCE);
  if (total <= 0) return nullptr;
  auto* buf = static_cast<unsigned char*>(OV_MALLOC(static_cast<size_t>(total)));
  if (buf == nullptr) return nullptr;
  unsigned char* p = buf;
  // Writes the header and moves p to the first content byte, where the two encodings are copied
  // back to back.
  ASN1_put_object(&p, 1, content, V_ASN1_SEQUENCE, V_ASN1_UNIVERSAL);
  memcpy(p, a, static_cast<size_t>(alen));
  memcpy(p + alen, b, static_cast<size_t>(blen));
  *outlen = total;
  return buf;
}

// DER of a BIGNUM as an INTEGER; OV_MALLOCed, wiped by the caller when secret.
unsigned char* bn_der(const BIGNUM* bn, int* outlen) {
  ASN1_INTEGER* ai = BN_to_ASN1_INTEGER(bn, nullptr);
  if (ai == nullptr) return nullptr;
  unsigned char* out = nullptr;
  const int len = i2d_ASN1_INTEGER(ai, &out);
  // The number is wiped and freed before the length is checked, so a failed encoding leaves no
  // copy behind.
  free_secret_integer(ai);
  if (len <= 0) return nullptr;
  *outlen = len;
  return out;
}

// For buffers from OV_MALLOC or i2d that hold private key bytes; len must be the full encoded
// length, or the tail stays unwiped.
void free_secret(unsigned char* p, int len) {
  if (p == nullptr) return;
  ORVANE_cleanse(p, static_cast<size_t>(len));
  OV_FREE(p);
}

// Stores bytes (taken over) as the value of t with the given type.
bool set_string(ASN1_TYPE* t, int type, unsigned char* data, int len) {
  ASN1_STRING* s = ASN1_STRING_type_new(type);
  if (s == nullptr) return false;
  // Callers free their own buffer after this returns, on success too, so the string has to hold
  // its own copy of the bytes.
  if (!ASN1_STRING_set(s, data, len)) {
    ASN1_STRING_free(s);
    return false;
  }
  // The value now belongs to t and must not be freed here.
  ASN1_TYPE_set(t, type, s);
  return true;
}

// Fills in the algorithm, a NULL parameter and the RSAPrivateKey encoding as an OCTET STRING. On
// failure the record may be half filled, and the caller discards it.
bool set_rsa(PKCS8_PRIV_KEY_INFO* p8, const RSA* rsa) {
  ASN1_OBJECT_free(p8->pkeyalg->algorithm);
  p8->pkeyalg->algorithm = OBJ_nid2obj(NID_rsaEncryption);
  ASN1_TYPE_free(p8->pkeyalg->parameter);
  p8->pkeyalg->parameter = ASN1_TYPE_new();
  if (p8->pkeyalg->parameter == nullptr) return false;
  ASN1_TYPE_set(p8->pkeyalg->parameter, V_ASN1_NULL, nullptr);
  unsigned char* der = nullptr;
  const int len = i2d_RSAPrivateKey(rsa, &der);
  if (len <= 0) return false;
  const bool ok = set_string(p8->pkey, V_ASN1_OCTET_STRING, der, len);
  free_secret(der, len);
  return ok;
}

// Writes one of three layouts. The standard one puts the parameters in the algorithm and x alone
// in the body; PKCS8_EMBEDDED_PARAM puts NULL in the algorithm and { params, x } in the body;
// PKCS8_NS_DB keeps the parameters in the algorithm and stores { y, x }. These are the forms
// dsa_from_p8 reads back.
bool set_dsa(PKCS8_PRIV_KEY_INFO* p8, const DSA* dsa, int broken) {
  if (dsa->p == nullptr || dsa->q == nullptr || dsa->g == nullptr || dsa->priv_key == nullptr ||
      (broken == PKCS8_NS_DB && dsa->pub_key == nullptr)) {
    OV_ERR(EVP, DSA_PKEY2PKCS8, MISSING_PARAMETERS);
    return false;
  }
  ASN1_OBJECT_free(p8->pkeyalg->algorithm);
  p8->pkeyalg->algorithm = OBJ_nid2obj(NID_dsa);
  unsigned char* params = nullptr;
  const int plen = i2d_DSAparams(dsa, &params);
  int xlen = 0;
  unsigned char* x = bn_der(dsa->priv_key, &xlen);
  bool ok = plen > 0 && x != nullptr;
  if (!ok) OV_ERR(EVP, DSA_PKEY2PKCS8, ENCODE_ERROR);
  ASN1_TYPE_free(p8->pkeyalg->parameter);
  p8->pkeyalg->parameter = ok ? ASN1_TYPE_new() : nullptr;
  if (ok && p8->pkeyalg->parameter == nullptr) ok = false;
  unsigned char* body = nullptr;
  int blen = 0;
  if (ok) {
    if (broken == PKCS8_EMBEDDED_PARAM) {
      ASN1_TYPE_set(p8->pkeyalg->parameter, V_ASN1_NULL, nullptr);
      body = sequence_of_two(params, plen, x, xlen, &blen);
      ok = body != nullptr;
    } else {
      ok = set_string(p8->pkeyalg->parameter, V_ASN1_SEQUENCE, params, plen);
      if (ok && broken == PKCS8_NS_DB) {
        int ylen = 0;
        unsigned char* y = bn_der(dsa->pub_key, &ylen);
        body = y != nullptr ? sequence_of_two(y, ylen, x, xlen, &blen) : nullptr;
        // The public value needs no wipe, unlike x and the body, which contains x.
        OV_FREE(y);
        ok = body != nullptr;
      }
    }
  }
  if (ok) {
    // A null body at this point means the standard layout, where the encoding of x is stored by
    // itself.
    ok = body != nullptr ? set_string(p8->pkey, V_ASN1_OCTET_STRING, body, blen)
                         : set_string(p8->pkey, V_ASN1_OCTET_STRING, x, xlen);
  }
  if (!ok && ERR_peek_last_error() == 0) OV_ERR_R(EVP, DSA_PKEY2PKCS8, ERR_R_MALLOC_FAILURE);
  OV_FREE(params);
  free_secret(x, xlen);
  free_secret(body, blen);
  return ok;
}

// Parameters: the curve OID for a named group, else explicit ECParameters; the body is the
// ECPrivateKey without its own copy of the parameters.
bool set_ec(PKCS8_PRIV_KEY_INFO* p8, EC_KEY* ec) {
  const EC_GROUP* group = EC_KEY_get0_group(ec);
  if (group == nullptr || EC_KEY_get0_private_key(ec) == nullptr) {
    OV_ERR(EVP, ECKEY_PKEY2PKCS8, MISSING_PARAMETERS);
    return false;
  }
  ASN1_OBJECT_free(p8->pkeyalg->algorithm);
  p8->pkeyalg->algorithm = OBJ_nid2obj(NID_X9_62_id_ecPublicKey);
  ASN1_TYPE_free(p8->pkeyalg->parameter);
  p8->pkeyalg->parameter = ASN1_TYPE_new();
  if (p8->pkeyalg->parameter == nullptr) {
    OV_ERR_R(EVP, ECKEY_PKEY2PKCS8, ERR_R_MALLOC_FAILURE);
    return false;
  }
  const int curve = EC_GROUP_get_curve_name(group);
  // The short form needs both the key's named-curve flag and a known curve number; otherwise the
  // parameters are encoded in full.
  if (EC_GROUP_get_asn1_flag(group) != 0 && curve != NID_undef) {
    ASN1_OBJECT* oid = OBJ_nid2obj(curve);
    if (oid == nullptr) {
      OV_ERR_R(EVP, ECKEY_PKEY2PKCS8, ERR_R_EC_LIB);
      return false;
    }
    ASN1_TYPE_set(p8->pkeyalg->parameter, V_ASN1_OBJECT, oid);
  } else {
    unsigned char* params = nullptr;
    const int plen = i2d_ECPKParameters(group, &params);
    if (plen <= 0) {
      OV_ERR_R(EVP, ECKEY_PKEY2PKCS8, ERR_R_EC_LIB);
      return false;
    }
    const bool ok = set_string(p8->pkeyalg->parameter, V_ASN1_SEQUENCE, params, plen);
    OV_FREE(params);
    if (!ok) {
      OV_ERR_R(EVP, ECKEY_PKEY2PKCS8, ERR_R_MALLOC_FAILURE);
      return false;
    }
  }
  const unsigned int flags = EC_KEY_get_enc_flags(ec);
  // Changes the caller's key for the length of the encoding, so no other thread may use its flags
  // meanwhile. They are restored before the result is checked, which leaves the key as it was even
  // on failure.
  EC_KEY_set_enc_flags(ec, flags | EC_PKEY_NO_PARAMETERS);
  unsigned char* der = nullptr;
  const int len = i2d_ECPrivateKey(ec, &der);
  EC_KEY_set_enc_flags(ec, flags);
  if (len <= 0) {
    OV_ERR_R(EVP, ECKEY_PKEY2PKCS8, ERR_R_EC_LIB);
    return false;
  }
  const bool ok = set_string(p8->pkey, V_ASN1_OCTET_STRING, der, len);
  free_secret(der, len);
  if (!ok) OV_ERR_R(EVP, ECKEY_PKEY2PKCS8, ERR_R_MALLOC_FAILURE);
  return ok;
}

}  // namespace

// Switches a record between the wrapped and bare forms by relabelling the type in both the
// ASN1_TYPE and its string; the bytes do not change. It returns p8 itself, or null for a layout it
// cannot apply, in which case the caller still owns the record.
extern "C" OV_API PKCS8_PRIV_KEY_INFO* PKCS8_set_broken(PKCS8_PRIV_KEY_INFO* p8, int broken) {
  switch (broken) {
    case PKCS8_OK:
      p8->broken = PKCS8_OK;
      if (p8->pkey->type == V_ASN1_SEQUENCE) {
        p8->pkey->type = V_ASN1_OCTET_STRING;
        p8->pkey->value.asn1_string->type = V_ASN1_OCTET_STRING;
      }
      return p8;
    case PKCS8_NO_OCTET: {
      // Only a body that is itself a SEQUENCE can stand unwrapped.
      ASN1_STRING* s = p8->pkey->value.asn1_string;
      if (s == nullptr || s->length < 1 || s->data[0] != (V_ASN1_SEQUENCE | V_ASN1_CONSTRUCTED))
        break;
      p8->broken = PKCS8_NO_OCTET;
      p8->pkey->type = V_ASN1_SEQUENCE;
      s->type = V_ASN1_SEQUENCE;
      return p8;
    }
    default:
      break;
  }
  OV_ERR(EVP, PKCS8_SET_BROKEN, PKCS8_UNKNOWN_BROKEN_TYPE);
  return nullptr;
}

// Creates a version 0 record that the caller must free, or returns null after freeing the partial
// record, which wipes any key body already stored. The range test relies on PKCS8_OK and
// PKCS8_NS_DB being the lowest and highest layout values.
extern "C" OV_API PKCS8_PRIV_KEY_INFO* EVP_PKEY2PKCS8_broken(EVP_PKEY* pkey, int broken) {
  if (broken < PKCS8_OK || broken > PKCS8_NS_DB) {
    OV_ERR(EVP, PKCS8_SET_BROKEN, PKCS8_UNKNOWN_BROKEN_TYPE);
    return nullptr;
  }
  PKCS8_PRIV_KEY_INFO* p8 = PKCS8_PRIV_KEY_INFO_new();
  if (p8 == nullptr) {
    OV_ERR_R(EVP, EVP_PKEY2PKCS8_BROKEN, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  bool ok = ASN1_INTEGER_set(p8->version, 0) != 0;
  if (!ok) OV_ERR_R(EVP, EVP_PKEY2PKCS8_BROKEN, ERR_R_MALLOC_FAILURE);
  // A null holder and a holder with no key both become NID_undef, which matches no branch below
  // and ends as an unsupported algorithm.
  const int type = pkey != nullptr && pkey->pkey.ptr != nullptr ? pkey->type : NID_undef;
  if (ok && type == EVP_PKEY_RSA) {
    // The DSA-only layouts do not apply to RSA: they write the standard form.
    ok = set_rsa(p8, pkey->pkey.rsa);
    if (!ok) OV_ERR_R(EVP, EVP_PKEY2PKCS8_BROKEN, ERR_R_MALLOC_FAILURE);
    if (ok && broken == PKCS8_NO_OCTET) ok = PKCS8_set_broken(p8, broken) != nullptr;
    else p8->broken = broken;
  } else if (ok && type == EVP_PKEY_DSA) {
    // DSA's body is a bare INTEGER in the standard form, which cannot stand unwrapped.
    if (broken == PKCS8_NO_OCTET) {
      OV_ERR(EVP, PKCS8_SET_BROKEN, PKCS8_UNKNOWN_BROKEN_TYPE);
      ok = false;
    } else {
      ok = set_dsa(p8, pkey->pkey.dsa, broken);
      p8->broken = broken;
    }
  } else if (ok && type == EVP_PKEY_EC) {
    ok = set_ec(p8, pkey->pkey.ec);
    // An EC body is a SEQUENCE, so it can stand unwrapped; the two DSA pair layouts fall back to
    // the standard form and are recorded as such.
    if (ok) ok = PKCS8_set_broken(p8, broken == PKCS8_NO_OCTET ? broken : PKCS8_OK) != nullptr;
  } else if (ok) {
    OV_ERR(EVP, EVP_PKEY2PKCS8_BROKEN, UNSUPPORTED_PRIVATE_KEY_ALGORITHM);
    ok = false;
  }
  if (!ok) {
    PKCS8_PRIV_KEY_INFO_free(p8);
    return nullptr;
  }
  return p8;
}

extern "C" OV_API PKCS8_PRIV_KEY_INFO* EVP_PKEY2PKCS8(EVP_PKEY* pkey) {
  return EVP_PKEY2PKCS8_broken(pkey, PKCS8_OK);
}
