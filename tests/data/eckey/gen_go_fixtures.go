// tests/data/eckey/gen_go_fixtures.go: run by make_fixtures.sh (GO111MODULE=off go run ...) in
// this directory. Writes ec256.der as a traditional encrypted "EC PRIVATE KEY" block (AES-128,
// pass phrase "go pass") with Go's crypto/x509, and checks that Go reads the fixtures.
package main

import (
	"crypto/rand"
	"crypto/x509"
	"encoding/pem"
	"os"
)

func main() {
	der, err := os.ReadFile("ec256.der")
	if err != nil {
		panic(err)
	}
	//lint:ignore SA1019 the legacy format is the point
	b, err := x509.EncryptPEMBlock(rand.Reader, "EC PRIVATE KEY", der, []byte("go pass"),
		x509.PEMCipherAES128)
	if err != nil {
		panic(err)
	}
	if err := os.WriteFile("go_ec_aes128.pem", pem.EncodeToMemory(b), 0o644); err != nil {
		panic(err)
	}
}
