#!/bin/sh
# tests/data/eckey/make_fixtures.sh: makes the EC key fixtures of tests/eckey with independent
# tools (GnuTLS certtool, pycryptodome, Go's crypto/x509); run in this directory. Pass phrase of
# every encrypted file: "P" (Go's traditional file: "go pass").
set -eu
certtool --generate-privkey --ecc --curve secp256r1 --outfile ec256.tmp
# certtool writes text before the BEGIN line: keep only the block.
sed -n '/-----BEGIN/,/-----END/p' ec256.tmp > ec256.pem
rm ec256.tmp
certtool -k --infile ec256.pem --outder --outfile ec256.der
certtool --load-privkey ec256.pem --pubkey-info --outder --outfile ec_spki.der
certtool --load-privkey ec256.pem --pubkey-info --outfile ec_spki.tmp
sed -n '/-----BEGIN/,/-----END/p' ec_spki.tmp > ec_spki.pem
rm ec_spki.tmp
for c in aes-128 3des 3des-pkcs12 rc2-40; do
  certtool --to-p8 --load-privkey ec256.pem --password P --pkcs-cipher $c --outfile p8_$c.pem
done
certtool --to-p8 --load-privkey ec256.pem --password P --pkcs-cipher 3des --outder \
  --outfile p8_3des.der
/usr/bin/python3 - <<'P'
from Cryptodome.PublicKey import ECC
from Cryptodome.Signature import DSS
from Cryptodome.Hash import SHA1
from Cryptodome.Util.asn1 import (DerSequence, DerOctetString, DerObjectId, DerInteger,
                                  DerBitString)
from Cryptodome.Math.Numbers import Integer
# certtool writes the private value with a leading zero octet when its top bit is set, which
# pycryptodome refuses: take the value out of the DER by hand.
d = int.from_bytes(DerOctetString().decode(DerSequence().decode(open("ec256.der", "rb").read())[1]).payload, "big")
key = ECC.construct(curve="P-256", d=d)
open("ec_p8.der", "wb").write(key.export_key(format="DER", use_pkcs8=True))
msg = open("../pkey/msg.bin", "rb").read()
open("ec_sha1.sig", "wb").write(DSS.new(key, "deterministic-rfc6979", encoding="der").sign(SHA1.new(msg)))
# The same key with its curve spelled out (ECParameters, X9.62) instead of named: P-256's
# constants from pycryptodome's curve table.
c = ECC._curves["P-256"]
p, b, n, gx, gy = (int(v) for v in (c.p, c.b, c.order, c.Gx, c.Gy))
a = p - 3
def o32(v): return v.to_bytes(32, "big")
params = DerSequence([1, DerSequence([DerObjectId("1.2.840.10045.1.1"), p]),
                      DerSequence([DerOctetString(o32(a)), DerOctetString(o32(b))]),
                      DerOctetString(b"\x04" + o32(gx) + o32(gy)), n, 1]).encode()
pub = b"\x04" + o32(int(key.pointQ.x)) + o32(int(key.pointQ.y))
alg = DerSequence([DerObjectId("1.2.840.10045.2.1"), params]).encode()
ecpriv = DerSequence([1, DerOctetString(o32(int(key.d))),
                      DerBitString(pub, explicit=1)]).encode()
open("ec_p8_explicit.der", "wb").write(
    DerSequence([0, alg, DerOctetString(ecpriv)]).encode())
open("ec_spki_explicit.der", "wb").write(DerSequence([alg, DerBitString(pub)]).encode())
# ec_p8.der under PBES2 (PBKDF2 with HMAC-SHA1, 16 iterations), pass phrase "P".
from Cryptodome.IO import PKCS8
oid, inner, params = PKCS8.unwrap(open("ec_p8.der", "rb").read())
for name, prot in (("aes128", "PBKDF2WithHMAC-SHA1AndAES128-CBC"),
                   ("des3", "PBKDF2WithHMAC-SHA1AndDES-EDE3-CBC")):
    open("ec_p8_pbes2_%s.der" % name, "wb").write(PKCS8.wrap(
        inner, oid, b"P", protection=prot, prot_params={"iteration_count": 16},
        key_params=params))
P
GO111MODULE=off go run gen_go_fixtures.go
# A certificate and a request of the key, for the printers; the expected texts.
cat > cert.tmpl <<'T'
cn = "ec fixture"
serial = 9
expiration_days = 3650
T
certtool --generate-self-signed --load-privkey ec256.pem --template cert.tmpl --outder \
  --outfile ec_cert.der
certtool --generate-request --load-privkey ec256.pem --template cert.tmpl --outder \
  --outfile ec_req.der
rm cert.tmpl
/usr/bin/python3 print_expect.py
