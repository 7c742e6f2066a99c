#!/bin/sh
# tests/data/x509/make_certtool.sh: writes the certtool-made fixtures (GnuTLS certtool): an
# RSA key, a self-signed v3 certificate, a CRL revoking two serials and a request with a
# challenge password and requested extensions. Run from this directory.
set -eu
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
certtool --generate-privkey --rsa --bits 1024 --outfile "$tmp/key.pem" 2>/dev/null
cat > "$tmp/ca.tmpl" <<'T'
organization = "Certtool Org"
unit = "Fixtures"
cn = "certtool ca"
country = GR
serial = 4660
expiration_days = 3650
ca
cert_signing_key
crl_signing_key
T
certtool --generate-self-signed --load-privkey "$tmp/key.pem" --template "$tmp/ca.tmpl" \
  --outfile "$tmp/ca.pem" 2>/dev/null
certtool --certificate-info --infile "$tmp/ca.pem" --outder --outfile certtool_cert.der
cat > "$tmp/crl.tmpl" <<'T'
crl_next_update = 30
crl_number = 3
T
cat > "$tmp/leaf.tmpl" <<'T'
cn = "revoked one"
serial = 17
expiration_days = 30
T
certtool --generate-certificate --load-privkey "$tmp/key.pem" --load-ca-certificate "$tmp/ca.pem" \
  --load-ca-privkey "$tmp/key.pem" --template "$tmp/leaf.tmpl" --outfile "$tmp/r1.pem" 2>/dev/null
sed -i 's/serial = 17/serial = 2/' "$tmp/leaf.tmpl"
certtool --generate-certificate --load-privkey "$tmp/key.pem" --load-ca-certificate "$tmp/ca.pem" \
  --load-ca-privkey "$tmp/key.pem" --template "$tmp/leaf.tmpl" --outfile "$tmp/r2.pem" 2>/dev/null
cat "$tmp/r1.pem" "$tmp/r2.pem" > "$tmp/revoked.pem"
certtool --generate-crl --load-ca-privkey "$tmp/key.pem" --load-ca-certificate "$tmp/ca.pem" \
  --load-certificate "$tmp/revoked.pem" --template "$tmp/crl.tmpl" --outder \
  --outfile certtool_crl.der 2>/dev/null
cat > "$tmp/req.tmpl" <<'T'
cn = "certtool request"
organization = "Req Org"
challenge_password = "s3cret"
dns_name = "req.certtool.test"
T
certtool --generate-request --load-privkey "$tmp/key.pem" --template "$tmp/req.tmpl" --outder \
  --outfile certtool_req.der 2>/dev/null
certtool --certificate-info --inder --infile certtool_cert.der > certtool_cert.txt
certtool --crl-info --inder --infile certtool_crl.der > certtool_crl.txt
certtool --crq-info --inder --infile certtool_req.der > certtool_req.txt
