# cmake/OrvaneFamilies.cmake: every family of both libraries and the families it uses, in one
# place. A family is its directory (crypto/<name> unless DIR says otherwise); USES lists the
# families whose functions it calls or whose private headers it includes (abi.layering checks
# both). Cycles below come with the interfaces themselves (ERR_load_crypto_strings loads every
# family's texts, PBE parameters are ASN.1 records that EVP reads, ENGINE both uses and serves
# EVP, CONF and RAND) and are declared, not forbidden. A new family is one line here.
# SPDX-License-Identifier: Apache-2.0

ov_shared_headers(crypto/internal)

# Runtime core: the platform layer, allocation/locking/version (crypto/*.cpp), errors, containers.
ov_family(platform SHARED_HEADERS)
ov_family(crypto   DIR crypto USES platform err bio buffer lhash stack)
ov_family(err      USES crypto bio buffer lhash asn1 bn conf dh dsa dso ec ecdh ecdsa engine evp objects pem
                        pkcs12 rand rsa ui x509 x509v3)
ov_family(stack    USES crypto)
ov_family(lhash    USES crypto bio)
ov_family(buffer   USES crypto err)

# I/O abstraction.
ov_family(bio      USES crypto platform err buffer)

# Symmetric cryptography: digest and cipher primitives, the EVP layer, HMAC, random numbers.
ov_family(md2      USES crypto)
ov_family(md4      USES crypto)
ov_family(md5      USES crypto)
ov_family(sha      USES crypto platform)
ov_family(ripemd   USES crypto)
ov_family(aes      USES crypto platform)
ov_family(des      USES crypto platform rand ui)
ov_family(bf       USES)
ov_family(cast     USES crypto)
ov_family(idea     USES crypto)
ov_family(rc2      USES crypto)
ov_family(rc4      USES crypto)
ov_family(evp      USES crypto err stack objects asn1 conf engine rand ui pkcs12 hmac dsa dh bn x509 ec ecdsa
                        md2 md4 md5 sha ripemd aes des bf cast idea rc2 rc4 rsa)
ov_family(hmac     USES crypto evp err engine)
ov_family(rand     USES crypto platform err engine sha)

# Big numbers.
ov_family(bn       USES crypto platform err bio rand)
# Public-key algorithms.
ov_family(rsa      USES crypto err bn rand evp asn1 x509 objects engine bio)
ov_family(dsa      USES crypto err bn asn1 dh engine sha rand bio)
ov_family(dh       USES crypto err bn asn1 engine bio)
ov_family(ec       USES crypto err bn asn1 objects platform bio)
ov_family(ecdsa    USES crypto err bn ec asn1 engine rand)
ov_family(ecdh     USES crypto err bn ec engine)

# Object identifiers and ASN.1.
ov_family(objects  USES crypto err bio bn lhash asn1)
ov_family(asn1     USES crypto err bio buffer stack bn objects evp conf x509 rand)

# X.509 and container formats.
ov_family(x509     USES crypto err asn1 bio buffer stack objects evp pem dsa rsa ec x509v3 platform)
ov_family(x509v3   USES crypto err asn1 bio buffer stack lhash objects evp conf x509 bn)
ov_family(pkcs12   USES crypto err asn1 evp x509)
ov_family(pem      USES crypto err bio buffer evp objects rand x509 asn1 stack dh dsa rsa ec pkcs12)

# Configuration, engines, prompting and shared-object loading.
ov_family(conf     USES crypto err bio buffer lhash stack asn1 dso engine x509)
ov_family(engine   USES crypto err bio buffer lhash stack conf dso evp rand rc4 sha dsa dh engines rsa ecdsa ecdh)
ov_family(ui       USES crypto platform err bio buffer stack)
ov_family(dso      USES crypto platform err bio buffer stack)
ov_family(engines  DIR engines USES crypto platform err bio buffer dso engine)

# The protocol library.
ov_family(ssl      DIR ssl LIBRARY tlscore USES)
