// tests/x509/go_verify/main.go: an independent verdict on a certificate chain from Go's
// crypto/x509. Usage: go_verify ROOTS.pem INTERMEDIATES.pem LEAF.pem (INTERMEDIATES may be
// an empty file). Prints "ok" or "fail: <reason>"; the exit status is 0 either way.
package main

import (
	"crypto/x509"
	"encoding/pem"
	"fmt"
	"os"
)

func load(path string) []*x509.Certificate {
	data, err := os.ReadFile(path)
	if err != nil {
		fmt.Println("fail: read", path, err)
		os.Exit(2)
	}
	var out []*x509.Certificate
	for {
		var b *pem.Block
		b, data = pem.Decode(data)
		if b == nil {
			return out
		}
		c, err := x509.ParseCertificate(b.Bytes)
		if err != nil {
			fmt.Println("fail: parse", path, err)
			os.Exit(2)
		}
		out = append(out, c)
	}
}

func main() {
	roots, inters := x509.NewCertPool(), x509.NewCertPool()
	for _, c := range load(os.Args[1]) {
		roots.AddCert(c)
	}
	for _, c := range load(os.Args[2]) {
		inters.AddCert(c)
	}
	leaf := load(os.Args[3])[0]
	_, err := leaf.Verify(x509.VerifyOptions{Roots: roots, Intermediates: inters,
		KeyUsages: []x509.ExtKeyUsage{x509.ExtKeyUsageAny}})
	if err != nil {
		fmt.Println("fail:", err)
		return
	}
	fmt.Println("ok")
}
