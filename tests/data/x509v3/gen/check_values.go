package main

import (
	"crypto/x509/pkix"
	"encoding/asn1"
	"encoding/hex"
	"fmt"
)

func main() {
	for _, h := range []string{"301488022a03a00e06032a0304a0070c0568656c6c6f", "303ba4393037310b30090603550406130247423119300a060355040a13034f7267300b060355040b1304556e6974310d300b0603550403130454657374", "30128610687474703a2f2f692e6578616d706c65"} {
		b, _ := hex.DecodeString(h)
		var names []asn1.RawValue
		rest, err := asn1.Unmarshal(b, &names)
		fmt.Println(len(rest), err)
		for _, n := range names {
			fmt.Printf(" tag=%d class=%d bytes=%x\n", n.Tag, n.Class, n.Bytes)
			if n.Tag == 4 {
				var rdn pkix.RDNSequence
				asn1.Unmarshal(n.Bytes, &rdn)
				var nm pkix.Name
				nm.FillFromRDNSequence(&rdn)
				fmt.Println("  ", rdn, len(rdn))
			}
			if n.Tag == 0 {
				var on struct {
					ID  asn1.ObjectIdentifier
					Val asn1.RawValue `asn1:"explicit,tag:0"`
				}
				_, err := asn1.UnmarshalWithParams(n.FullBytes, &on, "tag:0")
				fmt.Println("   othername", on.ID, err, string(on.Val.Bytes))
			}
		}
	}
	b, _ := hex.DecodeString("3010020100300b3009020101040466726564")
	var sx struct {
		Version int
		Ids     []struct {
			Zone int
			User []byte
		}
	}
	rest, err := asn1.Unmarshal(b, &sx)
	fmt.Println(len(rest), err, sx.Version, sx.Ids[0].Zone, string(sx.Ids[0].User))
}
