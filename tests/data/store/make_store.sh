#!/bin/sh
# tests/data/store/make_store.sh: writes the store fixtures with GnuTLS certtool: a CA, two
# leaves with one subject name (different serials), an unrelated leaf, two CRLs of the CA and an
# RSA key in PKCS#1 form; then hashes.txt with the subject hashes (name_hash.py). Run from this
# directory.
set -eu
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
certtool --generate-privkey --rsa --bits 1024 --outfile "$tmp/key.pem" 2>/dev/null
certtool --to-rsa --load-privkey "$tmp/key.pem" --outfile key.pem 2>/dev/null ||
  cp "$tmp/key.pem" key.pem
printf 'cn = "store ca"\norganization = "Store Fixtures"\nserial = 1\nexpiration_days = 3650\nca\ncert_signing_key\ncrl_signing_key\n' > "$tmp/ca.tmpl"
certtool --generate-self-signed --load-privkey key.pem --template "$tmp/ca.tmpl" --outfile ca.pem 2>/dev/null
for n in 1 2; do
  printf 'cn = "store leaf"\norganization = "Store Fixtures"\nserial = %s\nexpiration_days = 30\n' "$((10 + n))" > "$tmp/l.tmpl"
  certtool --generate-certificate --load-privkey key.pem --load-ca-certificate ca.pem \
    --load-ca-privkey key.pem --template "$tmp/l.tmpl" --outfile "leaf$n.pem" 2>/dev/null
done
printf 'cn = "other leaf"\nserial = 20\nexpiration_days = 30\n' > "$tmp/o.tmpl"
certtool --generate-certificate --load-privkey key.pem --load-ca-certificate ca.pem \
  --load-ca-privkey key.pem --template "$tmp/o.tmpl" --outfile other.pem 2>/dev/null
for n in 1 2; do
  printf 'crl_next_update = 30\ncrl_number = %s\n' "$n" > "$tmp/crl.tmpl"
  certtool --generate-crl --load-ca-privkey key.pem --load-ca-certificate ca.pem \
    --load-certificate leaf1.pem --template "$tmp/crl.tmpl" --outfile "crl$n.pem" 2>/dev/null
done
/usr/bin/python3 name_hash.py > hashes.txt
