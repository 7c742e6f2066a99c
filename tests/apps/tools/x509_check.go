// tests/apps/tools/x509_check.go: Go's crypto/x509 as an independent reader of what "orvane csr",
// "orvane cert" and "orvane crl" write (PEM or DER files). Run by tests/apps/pki_test.py with
// GO111MODULE=off go run x509_check.go JOB ARGS:
//   csr FILE                       "csr ok SUBJECT" when the request's signature verifies
//   chain ROOTS LEAF [INTER [DNS]] "verified DEPTH" when Go builds and accepts the chain
//   crl FILE ISSUER                "crl ok SERIAL..." when the CRL's signature verifies
package main

import (
	"crypto/x509"
	"encoding/pem"
	"fmt"
	"os"
	"strings"
)

func blocks(path string) [][]byte {
	data, err := os.ReadFile(path)
	if err != nil {
		panic(err)
	}
	var out [][]byte
	for {
		var b *pem.Block
		b, data = pem.Decode(data)
		if b == nil {
			break
		}
		out = append(out, b.Bytes)
	}
	if len(out) == 0 {
		out = append(out, data)
	}
	return out
}

func certs(path string) []*x509.Certificate {
	var out []*x509.Certificate
	for _, der := range blocks(path) {
		c, err := x509.ParseCertificate(der)
		if err != nil {
			fmt.Println("error:", err)
			os.Exit(1)
		}
		out = append(out, c)
	}
	return out
}

func fail(err error) {
	fmt.Println("error:", err)
	os.Exit(1)
}

func main() {
	switch os.Args[1] {
	case "csr":
		r, err := x509.ParseCertificateRequest(blocks(os.Args[2])[0])
		if err != nil {
			fail(err)
		}
		if err := r.CheckSignature(); err != nil {
			fail(err)
		}
		fmt.Println("csr ok", r.Subject.String())
	case "chain":
		roots, inter := x509.NewCertPool(), x509.NewCertPool()
		for _, c := range certs(os.Args[2]) {
			roots.AddCert(c)
		}
		if len(os.Args) > 4 && os.Args[4] != "" {
			for _, c := range certs(os.Args[4]) {
				inter.AddCert(c)
			}
		}
		opts := x509.VerifyOptions{Roots: roots, Intermediates: inter, KeyUsages: []x509.ExtKeyUsage{x509.ExtKeyUsageAny}}
		if len(os.Args) > 5 {
			opts.DNSName = os.Args[5]
		}
		chains, err := certs(os.Args[3])[0].Verify(opts)
		if err != nil {
			fail(err)
		}
		fmt.Println("verified", len(chains[0]))
	case "crl":
		crl, err := x509.ParseRevocationList(blocks(os.Args[2])[0])
		if err != nil {
			fail(err)
		}
		if err := crl.CheckSignatureFrom(certs(os.Args[3])[0]); err != nil {
			fail(err)
		}
		var serials []string
		for _, r := range crl.RevokedCertificates {
			serials = append(serials, r.SerialNumber.String())
		}
		fmt.Println("crl ok", strings.Join(serials, " "))
	}
}
