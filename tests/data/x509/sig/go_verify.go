// tests/data/x509/sig/go_verify.go: Go's crypto/x509 checks signatures made elsewhere.
// Usage: go run go_verify.go CA.der LEAF.der CRL.der REQ.der; prints one line per check,
// "cert ok", "crl ok", "req ok", or the check's name and Go's error.
package main

import (
	"crypto/x509"
	"fmt"
	"os"
)

func read(path string) []byte {
	b, err := os.ReadFile(path)
	if err != nil {
		fmt.Println("read", path, err)
		os.Exit(2)
	}
	return b
}

func main() {
	ca, err := x509.ParseCertificate(read(os.Args[1]))
	if err != nil {
		fmt.Println("parse ca", err)
		os.Exit(2)
	}
	if leaf, err := x509.ParseCertificate(read(os.Args[2])); err != nil {
		fmt.Println("parse leaf", err)
	} else if err := leaf.CheckSignatureFrom(ca); err != nil {
		fmt.Println("cert", err)
	} else {
		fmt.Println("cert ok")
	}
	if crl, err := x509.ParseRevocationList(read(os.Args[3])); err != nil {
		fmt.Println("parse crl", err)
	} else if err := crl.CheckSignatureFrom(ca); err != nil {
		fmt.Println("crl", err)
	} else {
		fmt.Println("crl ok")
	}
	if req, err := x509.ParseCertificateRequest(read(os.Args[4])); err != nil {
		fmt.Println("parse req", err)
	} else if err := req.CheckSignature(); err != nil {
		fmt.Println("req", err)
	} else {
		fmt.Println("req ok")
	}
}
