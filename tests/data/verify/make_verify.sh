#!/bin/sh
# tests/data/verify/make_verify.sh: writes the chain-verification fixtures with GnuTLS certtool.
# Every certificate is valid from 2026-01-01 to 2036-01-01 unless named otherwise; the tests
# verify at 2027-01-01 00:00:00 UTC.
#   root.pem -> inter.pem -> leaf.pem (serial 100), revoked.pem (serial 101), expired.pem
#   root.pem -> noca.pem (CA:FALSE, no key usage) -> noca_leaf.pem  (a non-CA issuing)
#   root.pem -> pl0.pem (CA, pathlen 0) -> sub.pem (CA) -> pl_leaf.pem
#   self.pem: a self-signed end-entity certificate (no key usage, so it counts as self-issued)
#   inter.pem -> badpolicy.pem (certificatePolicies naming one policy twice)
#   inter.pem -> inconsistent.pem (CA:FALSE with a path length; written by make_inconsistent.go)
#   crl_old.pem (inter, 2026-01-01 to 2026-06-01, nothing revoked) and crl_new.pem (inter,
#   2026-12-01 to 2027-06-01, revokes serial 101); crl_root.pem (root, revokes nothing);
#   crl_long.pem (as crl_new, but valid to 2036-01-01: for checks at the current time)
# Run from this directory.
set -eu
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for k in root inter ee; do
  certtool --generate-privkey --rsa --bits 2048 --outfile "$k.key" 2>/dev/null
done
dates='activation_date = "2026-01-01 00:00:00"
expiration_date = "2036-01-01 00:00:00"'
ca() {  # name serial cn [pathlen]
  printf 'cn = "%s"\norganization = "Verify Fixtures"\nserial = %s\n%s\nca\ncert_signing_key\ncrl_signing_key\n' \
    "$3" "$2" "$dates" > "$tmp/$1.tmpl"
  if [ -n "${4:-}" ]; then printf 'path_len = %s\n' "$4" >> "$tmp/$1.tmpl"; fi
}
ee() {  # name serial cn [dates]
  printf 'cn = "%s"\norganization = "Verify Fixtures"\nserial = %s\n%s\ntls_www_server\nsigning_key\nencryption_key\ndns_name = "%s"\n' \
    "$3" "$2" "${4:-$dates}" "$3" > "$tmp/$1.tmpl"
}
sign() {  # name key issuer issuer-key
  certtool --generate-certificate --load-privkey "$2.key" --load-ca-certificate "$3.pem" \
    --load-ca-privkey "$4.key" --template "$tmp/$1.tmpl" --outfile "$1.pem" 2>/dev/null
}
ca root 1 "verify root"
certtool --generate-self-signed --load-privkey root.key --template "$tmp/root.tmpl" --outfile root.pem 2>/dev/null
ca inter 2 "verify intermediate"; sign inter inter root root
ee leaf 100 "leaf.example"; sign leaf ee inter inter
ee revoked 101 "revoked.example"; sign revoked ee inter inter
ee expired 102 "expired.example" 'activation_date = "2025-01-01 00:00:00"
expiration_date = "2026-06-01 00:00:00"'; sign expired ee inter inter
printf 'cn = "not a ca"\norganization = "Verify Fixtures"\nserial = 3\n%s\n' "$dates" > "$tmp/noca.tmpl"
sign noca inter root root
ee noca_leaf 103 "noca-leaf.example"; sign noca_leaf ee noca inter
ca pl0 4 "pathlen zero" 0; sign pl0 inter root root
ca sub 5 "below pathlen zero"; sign sub inter pl0 inter
ee pl_leaf 104 "pl-leaf.example"; sign pl_leaf ee sub inter
printf 'cn = "self.example"\norganization = "Verify Fixtures"\nserial = 6\n%s\n' "$dates" > "$tmp/self.tmpl"
certtool --generate-self-signed --load-privkey ee.key --template "$tmp/self.tmpl" --outfile self.pem 2>/dev/null
crl() {  # name ca ca-key this next [revoked-cert]
  printf 'crl_this_update_date = "%s"\ncrl_next_update_date = "%s"\ncrl_number = %s\n' "$4" "$5" "$(date +%s)" > "$tmp/crl.tmpl"
  certtool --generate-crl --load-ca-privkey "$3.key" --load-ca-certificate "$2.pem" \
    --template "$tmp/crl.tmpl" --outfile "$1.pem" ${6:+--load-certificate "$6.pem"} 2>/dev/null
}
crl crl_old inter inter "2026-01-01 00:00:00" "2026-06-01 00:00:00"
crl crl_new inter inter "2026-12-01 00:00:00" "2027-06-01 00:00:00" revoked
crl crl_root root root "2026-12-01 00:00:00" "2027-06-01 00:00:00"
crl crl_long inter inter "2026-12-01 00:00:00" "2036-01-01 00:00:00" revoked
printf 'cn = "badpolicy.example"\norganization = "Verify Fixtures"\nserial = 106\n%s\npolicy1 = 1.3.6.1.4.1.99999.1\npolicy2 = 1.3.6.1.4.1.99999.1\n' \
  "$dates" > "$tmp/badpolicy.tmpl"
sign badpolicy ee inter inter
GOCACHE="$tmp/go" go run make_inconsistent.go inter.pem inter.key ee.key
rm -f root.key inter.key ee.key
