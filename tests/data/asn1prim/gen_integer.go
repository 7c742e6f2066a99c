// tests/data/asn1prim/gen_integer.go: INTEGER and ENUMERATED DER made with Go's encoding/asn1
// as an independent encoder (X.690 8.3: minimal two's complement). Run once:
//   go run gen_integer.go > integer.txt
package main

import (
	"encoding/asn1"
	"encoding/hex"
	"fmt"
	"math/big"
	"math/rand"
)

func signedHex(v *big.Int) string {
	if v.Sign() < 0 {
		return "-" + new(big.Int).Neg(v).Text(16)
	}
	return v.Text(16)
}

func main() {
	fmt.Println("# INTEGER and ENUMERATED DER made by Go 1.19 encoding/asn1 (asn1.Marshal of *big.Int and")
	fmt.Println("# asn1.Enumerated); values as signed hexadecimal: X.690 8.3 edge values, then random values")
	fmt.Println("# of 1 to 1100 bits. go run tests/data/asn1prim/gen_integer.go")
	edges := []string{"0", "1", "7f", "80", "ff", "100", "7fff", "8000", "ffff", "10000", "-1", "-7f",
		"-80", "-81", "-ff", "-100", "-101", "-8000", "-8001", "-10000", "7fffffff", "80000000",
		"-80000000", "-80000001", "ffffffff", "100000000", "-100000000", "7fffffffffffffff",
		"-8000000000000000", "10000000000000000", "-10000000000000000", "-ff00", "-ff01", "-ffff"}
	var values []*big.Int
	for _, e := range edges {
		v, _ := new(big.Int).SetString(e, 16)
		values = append(values, v)
	}
	rng := rand.New(rand.NewSource(20071011))
	sizes := []int{1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129, 521, 1024, 1100}
	for i := 0; i < 60; i++ {
		bits := sizes[rng.Intn(len(sizes))]
		v := new(big.Int).Rand(rng, new(big.Int).Lsh(big.NewInt(1), uint(bits)))
		v.SetBit(v, bits-1, 1)
		if rng.Intn(2) == 0 {
			v.Neg(v)
		}
		values = append(values, v)
	}
	fmt.Println()
	fmt.Println("[Integer]")
	for _, v := range values {
		der, err := asn1.Marshal(v)
		if err != nil {
			panic(err)
		}
		fmt.Printf("Value = %s\nDer = %s\n\n", signedHex(v), hex.EncodeToString(der))
	}
	fmt.Println("[Enumerated]")
	for _, v := range values {
		if !v.IsInt64() {
			continue
		}
		der, err := asn1.Marshal(asn1.Enumerated(v.Int64()))
		if err != nil {
			panic(err)
		}
		fmt.Printf("Value = %s\nDer = %s\n\n", signedHex(v), hex.EncodeToString(der))
	}
}
