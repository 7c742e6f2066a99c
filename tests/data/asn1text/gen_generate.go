// tests/data/asn1text/gen_generate.go: DER for generation texts, built independently with Go's
// encoding/asn1 (asn1.Marshal and asn1.RawValue for the tags and wrappers). Run once:
//   go run gen_generate.go > generate.txt
package main

import (
	"encoding/asn1"
	"encoding/hex"
	"fmt"
	"math/big"
	"strings"
	"time"
)

func must(b []byte, err error) []byte {
	if err != nil {
		panic(err)
	}
	return b
}

func m(v interface{}) []byte                 { return must(asn1.Marshal(v)) }
func mp(v interface{}, params string) []byte { return must(asn1.MarshalWithParams(v, params)) }

// raw wraps content bytes in a header of the given class and tag.
func raw(class, tag int, compound bool, content []byte) []byte {
	return m(asn1.RawValue{Class: class, Tag: tag, IsCompound: compound, Bytes: content})
}

// content strips the header of a DER value.
func content(der []byte) []byte {
	var rv asn1.RawValue
	if _, err := asn1.Unmarshal(der, &rv); err != nil {
		panic(err)
	}
	return rv.Bytes
}

func bigHex(s string) *big.Int {
	v, ok := new(big.Int).SetString(s, 0)
	if !ok {
		panic(s)
	}
	return v
}

func utf16be(s string) []byte {
	var out []byte
	for _, r := range s {
		out = append(out, byte(r>>8), byte(r))
	}
	return out
}

type vec struct {
	group, text, section string
	der                  []byte
}

func main() {
	when := time.Date(2007, 10, 11, 12, 0, 0, 0, time.UTC)
	vs := []vec{
		{"Plain", "NULL", "", m(asn1.NullRawValue)},
		{"Plain", "BOOLEAN:TRUE", "", m(true)},
		{"Plain", "BOOL:no", "", m(false)},
		{"Plain", "INTEGER:5", "", m(5)},
		{"Plain", "INT:-129", "", m(big.NewInt(-129))},
		{"Plain", "INT:0", "", m(0)},
		{"Plain", "INTEGER:0x0100000000000000000000", "", m(bigHex("0x0100000000000000000000"))},
		{"Plain", "INT:-0x80", "", m(big.NewInt(-128))},
		{"Plain", "INTEGER:123456789012345678901234567890", "", m(bigHex("123456789012345678901234567890"))},
		{"Plain", "ENUMERATED:3", "", m(asn1.Enumerated(3))},
		{"Plain", "OID:1.2.840.113549.1.1.1", "", m(asn1.ObjectIdentifier{1, 2, 840, 113549, 1, 1, 1})},
		{"Plain", "OBJECT:commonName", "", m(asn1.ObjectIdentifier{2, 5, 4, 3})},
		{"Plain", "UTCTIME:071011120000Z", "", mp(when, "utc")},
		{"Plain", "GENTIME:20071011120000Z", "", mp(when, "generalized")},
		{"Plain", "OCTETSTRING:abc", "", m([]byte("abc"))},
		{"Plain", "OCT:", "", m([]byte{})},
		{"Plain", "FORMAT:HEX,OCTETSTRING:0102", "", m([]byte{1, 2})},
		{"Plain", "FORMAT:HEX,OCT:de:ad:BE:EF", "", m([]byte{0xde, 0xad, 0xbe, 0xef})},
		{"Plain", "FORMAT:HEX,BITSTRING:0A0B", "", m(asn1.BitString{Bytes: []byte{0x0a, 0x0b}, BitLength: 16})},
		{"Plain", "BITSTR:A", "", m(asn1.BitString{Bytes: []byte("A"), BitLength: 8})},
		{"Plain", "FORMAT:BITLIST,BITSTRING:1,3,9", "", m(asn1.BitString{Bytes: []byte{0x50, 0x40}, BitLength: 10})},
		{"Plain", "FORMAT:BITLIST,BITSTRING:0", "", m(asn1.BitString{Bytes: []byte{0x80}, BitLength: 1})},
		{"Plain", "IA5STRING:hello, world", "", mp("hello, world", "ia5")},
		{"Plain", "PRINTABLESTRING:Test Org", "", mp("Test Org", "printable")},
		{"Plain", "FORMAT:UTF8,UTF8String:caf\u00e9", "", mp("caf\u00e9", "utf8")},
		{"Plain", "UTF8:plain", "", mp("plain", "utf8")},
		{"Plain", "FORMAT:UTF8,BMPSTRING:\u4e2d", "", raw(0, 30, false, utf16be("\u4e2d"))},
		{"Plain", "BMP:ab", "", raw(0, 30, false, utf16be("ab"))},
		{"Plain", "VISIBLE:vis", "", raw(0, 26, false, []byte("vis"))},
		{"Plain", "T61:t61", "", raw(0, 20, false, []byte("t61"))},
		{"Plain", "UNIV:a", "", raw(0, 28, false, []byte{0, 0, 0, 'a'})},
		{"Plain", "GENSTR:gen", "", raw(0, 27, false, []byte("gen"))},
		{"Tagged", "IMPLICIT:0,INTEGER:5", "", mp(5, "tag:0")},
		{"Tagged", "IMP:7A,IA5:x", "", raw(1, 7, false, []byte("x"))},
		{"Tagged", "IMPLICIT:3P,BOOL:TRUE", "", raw(3, 3, false, []byte{0xff})},
		{"Tagged", "IMPLICIT:100,NULL", "", raw(2, 100, false, nil)},
		{"Tagged", "EXPLICIT:1A,OCTWRAP,NULL", "", raw(1, 1, true, m(m(asn1.NullRawValue)))},
		{"Tagged", "EXPLICIT:0,IA5STRING:text", "", mp("text", "ia5,explicit,tag:0")},
		{"Tagged", "EXP:2P,EXPLICIT:5,UTF8:x", "", raw(3, 2, true, raw(2, 5, true, mp("x", "utf8")))},
		{"Tagged", "SEQWRAP,INT:1", "", raw(0, 16, true, m(1))},
		{"Tagged", "SETWRAP,IMPLICIT:3,OCTWRAP,BOOL:y", "", raw(0, 17, true, raw(2, 3, false, m(true)))},
		{"Tagged", "BITWRAP,INT:1", "", raw(0, 3, false, append([]byte{0}, m(1)...))},
		{"Tagged", "IMPLICIT:4,SEQWRAP,OCTWRAP,INT:2", "", raw(2, 4, true, m(m(2)))},
		{"Tagged", "IMPLICIT:1,FORMAT:HEX,BITSTRING:FF", "", raw(2, 1, false, []byte{0, 0xff})},
		{"Tagged", "EXPLICIT:30,IMPLICIT:31,OID:2.5.4.3", "", raw(2, 30, true, raw(2, 31, false, content(m(asn1.ObjectIdentifier{2, 5, 4, 3}))))},
		{"Tagged", "EXPLICIT:3 , INTEGER:1", "", raw(2, 3, true, m(1))},
		{"Section", "SEQUENCE:seq", "seq:a=INT:1;b=IA5:x", raw(0, 16, true, append(m(1), mp("x", "ia5")...))},
		{"Section", "SET:st", "st:a=INT:2;b=INT:1;c=NULL", raw(0, 17, true, append(append(m(1), m(2)...), m(asn1.NullRawValue)...))},
		{"Section", "EXPLICIT:0,SEQ:outer", "outer:x=SEQUENCE:inner;y=BOOL:TRUE|inner:z=OID:2.5.4.3", raw(2, 0, true, raw(0, 16, true, append(raw(0, 16, true, m(asn1.ObjectIdentifier{2, 5, 4, 3})), m(true)...)))},
		{"Section", "SEQUENCE", "", raw(0, 16, true, nil)},
		{"Section", "IMPLICIT:2,SET", "", raw(2, 2, true, nil)},
	}
	fmt.Println("# ASN1_generate_nconf texts and their DER, made by Go 1.19 encoding/asn1 (asn1.Marshal;")
	fmt.Println("# asn1.RawValue for tags and wrappers). Section: the configuration, sections separated by '|',")
	fmt.Println("# each a name, ':' and its entries separated by ';'. go run tests/data/asn1text/gen_generate.go")
	group := ""
	for _, v := range vs {
		if v.group != group {
			group = v.group
			fmt.Printf("\n[%s]\n", group)
		}
		fmt.Printf("Text = %s\n", v.text)
		if v.section != "" {
			fmt.Printf("Section = %s\n", v.section)
		}
		fmt.Printf("Der = %s\n\n", strings.ToUpper(hex.EncodeToString(v.der)))
	}
}
