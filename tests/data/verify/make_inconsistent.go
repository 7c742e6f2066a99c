// tests/data/verify/make_inconsistent.go: run by make_verify.sh. Writes inconsistent.pem, an
// end-entity certificate issued by inter.pem whose basicConstraints say CA:FALSE yet carry a
// path length of 3 (certtool and Go's encoder refuse to write that combination).
// Usage: go run make_inconsistent.go INTER.pem INTER.key EE.key
package main

import (
	"crypto"
	"crypto/rand"
	"crypto/x509"
	"crypto/x509/pkix"
	"encoding/asn1"
	"encoding/pem"
	"math/big"
	"os"
	"time"
)

func block(path string) []byte {
	data, err := os.ReadFile(path)
	if err != nil {
		panic(err)
	}
	b, _ := pem.Decode(data)
	return b.Bytes
}

func key(path string) crypto.Signer {
	der := block(path)
	if k, err := x509.ParsePKCS8PrivateKey(der); err == nil {
		return k.(crypto.Signer)
	}
	k, err := x509.ParsePKCS1PrivateKey(der)
	if err != nil {
		panic(err)
	}
	return k
}

func main() {
	issuer, err := x509.ParseCertificate(block(os.Args[1]))
	if err != nil {
		panic(err)
	}
	signer, subject := key(os.Args[2]), key(os.Args[3])
	// Go's own encoder refuses a path length without CA, so the extension is written here.
	bc, err := asn1.Marshal(struct {
		IsCA       bool `asn1:"optional"`
		MaxPathLen int  `asn1:"optional"`
	}{false, 3})
	if err != nil {
		panic(err)
	}
	tmpl := &x509.Certificate{
		SerialNumber:    big.NewInt(105),
		Subject:         pkix.Name{CommonName: "inconsistent.example", Organization: []string{"Verify Fixtures"}},
		NotBefore:       time.Date(2026, 1, 1, 0, 0, 0, 0, time.UTC),
		NotAfter:        time.Date(2036, 1, 1, 0, 0, 0, 0, time.UTC),
		KeyUsage:        x509.KeyUsageDigitalSignature,
		ExtraExtensions: []pkix.Extension{{Id: asn1.ObjectIdentifier{2, 5, 29, 19}, Critical: true, Value: bc}},
	}
	der, err := x509.CreateCertificate(rand.Reader, tmpl, issuer, subject.Public(), signer)
	if err != nil {
		panic(err)
	}
	out, _ := os.Create("inconsistent.pem")
	pem.Encode(out, &pem.Block{Type: "CERTIFICATE", Bytes: der})
	out.Close()
}
