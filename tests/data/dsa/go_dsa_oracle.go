// tests/data/dsa/go_dsa_oracle.go: Go's crypto/dsa as an oracle for tests/dsa/dsa_interop_test.cpp.
//   go run go_dsa_oracle.go gen     prints "p q g y x" (hex) for a new L1024N160 key, then three
//                                   lines "digest signature": random 20-byte digests and their
//                                   DER (r, s) signatures.
//   go run go_dsa_oracle.go verify  reads "p q g y" and then "digest signature" lines on standard
//                                   input and prints "ok" when every signature verifies.
package main

import (
	"bufio"
	"crypto/dsa"
	"crypto/rand"
	"encoding/asn1"
	"encoding/hex"
	"fmt"
	"math/big"
	"os"
)

type sig struct{ R, S *big.Int }

func hexInt(s string) *big.Int {
	v, ok := new(big.Int).SetString(s, 16)
	if !ok {
		panic("bad hex: " + s)
	}
	return v
}

func main() {
	if len(os.Args) > 1 && os.Args[1] == "gen" {
		var k dsa.PrivateKey
		if err := dsa.GenerateParameters(&k.Parameters, rand.Reader, dsa.L1024N160); err != nil {
			panic(err)
		}
		if err := dsa.GenerateKey(&k, rand.Reader); err != nil {
			panic(err)
		}
		fmt.Printf("%x %x %x %x %x\n", k.P, k.Q, k.G, k.Y, k.X)
		for i := 0; i < 3; i++ {
			d := make([]byte, 20)
			rand.Read(d)
			r, s, err := dsa.Sign(rand.Reader, &k, d)
			if err != nil {
				panic(err)
			}
			der, _ := asn1.Marshal(sig{r, s})
			fmt.Printf("%x %x\n", d, der)
		}
		return
	}
	in := bufio.NewScanner(os.Stdin)
	in.Buffer(make([]byte, 1<<16), 1<<20)
	var k dsa.PublicKey
	var p, q, g, y string
	if in.Scan() {
		fmt.Sscan(in.Text(), &p, &q, &g, &y)
	}
	k.P, k.Q, k.G, k.Y = hexInt(p), hexInt(q), hexInt(g), hexInt(y)
	n := 0
	for in.Scan() {
		var dh, sh string
		fmt.Sscan(in.Text(), &dh, &sh)
		d, _ := hex.DecodeString(dh)
		der, _ := hex.DecodeString(sh)
		var s sig
		if rest, err := asn1.Unmarshal(der, &s); err != nil || len(rest) != 0 {
			fmt.Println("bad encoding", sh)
			os.Exit(1)
		}
		if !dsa.Verify(&k, d, s.R, s.S) {
			fmt.Println("does not verify", dh)
			os.Exit(1)
		}
		n++
	}
	if n == 0 {
		fmt.Println("nothing to verify")
		os.Exit(1)
	}
	fmt.Println("ok")
}
