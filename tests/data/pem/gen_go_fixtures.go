// tests/data/pem/gen_go_fixtures.go: run by make_fixtures.sh (GO111MODULE=off go run ...) in
// this directory.
// Writes legacy encrypted PEM blocks of key.der with Go's crypto/x509 (EncryptPEMBlock).
package main

import (
	"crypto/rand"
	"crypto/x509"
	"encoding/pem"
	"os"
)

func main() {
	der, err := os.ReadFile("key.der")
	if err != nil {
		panic(err)
	}
	ciphers := map[string]x509.PEMCipher{
		"go_des.pem": x509.PEMCipherDES, "go_des3.pem": x509.PEMCipher3DES,
		"go_aes128.pem": x509.PEMCipherAES128, "go_aes192.pem": x509.PEMCipherAES192,
		"go_aes256.pem": x509.PEMCipherAES256,
	}
	for name, c := range ciphers {
		//lint:ignore SA1019 the legacy format is the point
		b, err := x509.EncryptPEMBlock(rand.Reader, "RSA PRIVATE KEY", der, []byte("go pass"), c)
		if err != nil {
			panic(err)
		}
		if err := os.WriteFile(name, pem.EncodeToMemory(b), 0o644); err != nil {
			panic(err)
		}
	}
}
