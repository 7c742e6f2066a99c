// tests/data/x509/gen/main.go: writes the Go-made X.509 fixtures of tests/x509 (DER files in
// the parent directory). Run from this directory: go run main.go
// The keys are fixed (seeded reader), so reruns give the same keys; signatures with ECDSA are
// randomised, which the tests do not depend on.
// SPDX-License-Identifier: Apache-2.0
package main

import (
	"crypto/ecdsa"
	"crypto/elliptic"
	"crypto/x509"
	"crypto/x509/pkix"
	"encoding/asn1"
	"encoding/hex"
	"fmt"
	"math/big"
	"math/rand"
	"os"
	"time"
)

func must(err error) {
	if err != nil {
		panic(err)
	}
}

// tlv builds one DER element.
func tlv(tag byte, content []byte) []byte {
	n := len(content)
	var hdr []byte
	switch {
	case n < 0x80:
		hdr = []byte{tag, byte(n)}
	case n < 0x100:
		hdr = []byte{tag, 0x81, byte(n)}
	default:
		hdr = []byte{tag, 0x82, byte(n >> 8), byte(n)}
	}
	return append(hdr, content...)
}

func cat(parts ...[]byte) []byte {
	var out []byte
	for _, p := range parts {
		out = append(out, p...)
	}
	return out
}

func oid(o asn1.ObjectIdentifier) []byte {
	b, err := asn1.Marshal(o)
	must(err)
	return b
}

func atv(o asn1.ObjectIdentifier, tag byte, value []byte) []byte {
	return tlv(0x30, cat(oid(o), tlv(tag, value)))
}

var (
	oidC  = asn1.ObjectIdentifier{2, 5, 4, 6}
	oidO  = asn1.ObjectIdentifier{2, 5, 4, 10}
	oidOU = asn1.ObjectIdentifier{2, 5, 4, 11}
	oidCN = asn1.ObjectIdentifier{2, 5, 4, 3}
	oidE  = asn1.ObjectIdentifier{1, 2, 840, 113549, 1, 9, 1}
)

// An issuer name with odd string types and a multi-valued RDN whose SET is written in the
// reverse of DER order: C=US (Printable) / O=T61 Org (T61) + OU=Unit (UTF8) unsorted /
// CN=BMP name (BMPString) / emailAddress (IA5).
func oddName() []byte {
	bmp := []byte{0, 'B', 0, 'M', 0, 'P', 0, ' ', 0, 0xe9}
	ou := atv(oidOU, 0x0c, []byte("Unit"))
	o := atv(oidO, 0x14, []byte("T61 Org"))
	// DER order would put the shorter/lower encoding first; write the larger one first.
	first, second := ou, o
	if string(ou) < string(o) {
		first, second = o, ou
	}
	return tlv(0x30, cat(
		tlv(0x31, atv(oidC, 0x13, []byte("US"))),
		tlv(0x31, cat(first, second)),
		tlv(0x31, atv(oidCN, 0x1e, bmp)),
		tlv(0x31, atv(oidE, 0x16, []byte("Ops@Example.COM"))),
	))
}

func main() {
	rng := rand.New(rand.NewSource(1))
	key, err := ecdsa.GenerateKey(elliptic.P256(), rng)
	must(err)
	notBefore := time.Date(2020, 1, 2, 3, 4, 5, 0, time.UTC)
	notAfter := time.Date(2051, 1, 2, 3, 4, 5, 0, time.UTC) // GeneralizedTime
	subject := pkix.Name{Country: []string{"DE"}, Organization: []string{"Orvane Test"},
		CommonName: "go leaf"}
	tmpl := &x509.Certificate{
		SerialNumber:          big.NewInt(0x0123456789),
		RawSubject:            oddName(),
		Subject:               subject,
		NotBefore:             notBefore,
		NotAfter:              notAfter,
		KeyUsage:              x509.KeyUsageDigitalSignature | x509.KeyUsageCRLSign,
		BasicConstraintsValid: true,
		IsCA:                  true,
		DNSNames:              []string{"example.test"},
		SubjectKeyId:          []byte{1, 2, 3, 4},
		ExtraExtensions: []pkix.Extension{
			{Id: asn1.ObjectIdentifier{1, 2, 3, 4, 5}, Critical: false, Value: []byte{0x05, 0x00}},
		},
	}
	der, err := x509.CreateCertificate(rng, tmpl, tmpl, &key.PublicKey, key)
	must(err)
	must(os.WriteFile("../go_cert.der", der, 0o644))

	issuer, err := x509.ParseCertificate(der)
	must(err)
	crl := &x509.RevocationList{
		Number:     big.NewInt(7),
		ThisUpdate: notBefore,
		NextUpdate: notBefore.Add(24 * time.Hour),
		RevokedCertificates: []pkix.RevokedCertificate{
			{SerialNumber: big.NewInt(300), RevocationTime: notBefore},
			{SerialNumber: big.NewInt(5), RevocationTime: notBefore,
				Extensions: []pkix.Extension{{Id: asn1.ObjectIdentifier{2, 5, 29, 21},
					Value: []byte{0x0a, 0x01, 0x01}}}},
			{SerialNumber: big.NewInt(70000), RevocationTime: notBefore},
		},
	}
	crlDER, err := x509.CreateRevocationList(rng, crl, issuer, key)
	must(err)
	must(os.WriteFile("../go_crl.der", crlDER, 0o644))

	req := &x509.CertificateRequest{
		Subject:  subject,
		DNSNames: []string{"req.example.test"},
		ExtraExtensions: []pkix.Extension{
			{Id: asn1.ObjectIdentifier{1, 2, 3, 4, 6}, Critical: true, Value: []byte{0x01, 0x01, 0xff}},
		},
	}
	reqDER, err := x509.CreateCertificateRequest(rng, req, key)
	must(err)
	must(os.WriteFile("../go_req.der", reqDER, 0o644))

	// What Go's parser reads from the three files, for the tests to compare against.
	parsedCRL, err := x509.ParseRevocationList(crlDER)
	must(err)
	parsedReq, err := x509.ParseCertificateRequest(reqDER)
	must(err)
	f, err := os.Create("../go_parsed.txt")
	must(err)
	defer f.Close()
	fmt.Fprintf(f, "# Fields of go_cert.der, go_crl.der and go_req.der as Go's crypto/x509 parses them\n")
	fmt.Fprintf(f, "# (written by tests/data/x509/gen/main.go).\n\n[Certificate]\n")
	fmt.Fprintf(f, "Serial = %x\n", issuer.SerialNumber)
	fmt.Fprintf(f, "Issuer = %s\n", hex.EncodeToString(issuer.RawIssuer))
	fmt.Fprintf(f, "Subject = %s\n", hex.EncodeToString(issuer.RawSubject))
	fmt.Fprintf(f, "Extensions = %d\n", len(issuer.Extensions))
	fmt.Fprintf(f, "PublicKeyInfo = %s\n\n[CRL]\n", hex.EncodeToString(issuer.RawSubjectPublicKeyInfo))
	for _, r := range parsedCRL.RevokedCertificates {
		fmt.Fprintf(f, "Revoked = %x\n", r.SerialNumber)
	}
	fmt.Fprintf(f, "Extensions = %d\n\n[Request]\n", len(parsedCRL.Extensions))
	fmt.Fprintf(f, "Subject = %s\n", hex.EncodeToString(parsedReq.RawSubject))
	for _, e := range parsedReq.Extensions {
		fmt.Fprintf(f, "Extension = %s\n", e.Id)
	}
}
