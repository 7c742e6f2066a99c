// tests/eckey/tools/parse_keys.go: reads a PKCS#8 private key and a SubjectPublicKeyInfo (DER
// files) with Go's crypto/x509 and prints "ecdsa <curve> match" when both hold the same ECDSA
// key. Run by the eckey interop tests (GO111MODULE=off go run parse_keys.go P8 SPKI).
package main

import (
	"crypto/ecdsa"
	"crypto/x509"
	"fmt"
	"os"
)

func main() {
	p8, err := os.ReadFile(os.Args[1])
	if err != nil {
		panic(err)
	}
	spki, err := os.ReadFile(os.Args[2])
	if err != nil {
		panic(err)
	}
	k, err := x509.ParsePKCS8PrivateKey(p8)
	if err != nil {
		panic(err)
	}
	q, err := x509.ParsePKIXPublicKey(spki)
	if err != nil {
		panic(err)
	}
	priv, ok1 := k.(*ecdsa.PrivateKey)
	pub, ok2 := q.(*ecdsa.PublicKey)
	if !ok1 || !ok2 || !priv.PublicKey.Equal(pub) {
		fmt.Println("mismatch")
		os.Exit(1)
	}
	fmt.Printf("ecdsa %s match\n", pub.Curve.Params().Name)
}
