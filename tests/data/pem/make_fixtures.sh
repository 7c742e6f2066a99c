#!/bin/sh
# tests/data/pem/make_fixtures.sh: makes the PEM fixtures of tests/pem with independent tools
# (GnuTLS certtool and pycryptodome); run in this directory. The DER twins (*.der) are what the
# reader must return for each block.
set -eu
certtool --generate-privkey --key-type=rsa --bits=1024 --outfile key.pem
certtool -k --infile key.pem --outder --outfile key.der
cat > cert.tmpl <<'T'
cn = "pem fixture"
serial = 7
expiration_days = 3650
T
certtool --generate-self-signed --load-privkey key.pem --template cert.tmpl --outfile cert.pem
certtool -i --infile cert.pem --outder --outfile cert.der
rm cert.tmpl
# certtool writes text before the BEGIN line of the key; keep only the blocks, key first.
sed -n '/-----BEGIN/,/-----END/p' key.pem > key_then_cert.pem
sed -n '/-----BEGIN/,/-----END/p' cert.pem >> key_then_cert.pem
# A DES-EDE3-CBC body under the pass phrase "fixture pass" (pycryptodome's legacy encryption).
/usr/bin/python3 - <<'P'
from Cryptodome.IO import PEM
der = open("key.der", "rb").read()
open("key_des3.pem", "w").write(PEM.encode(der, "RSA PRIVATE KEY", passphrase=b"fixture pass") + "\n")
P
# The same key under each legacy cipher Go's crypto/x509 writes, pass phrase "go pass".
GO111MODULE=off go run gen_go_fixtures.go
