// tests/data/asn1/gen_templates.go: prints DER encodings of the codec's test structures, made
// with Go's encoding/asn1 as an independent encoder. Run once:
//   go run gen_templates.go > templates.txt
package main

import (
	"encoding/asn1"
	"encoding/hex"
	"fmt"
	"math/big"
	"strings"
)

// Record ::= SEQUENCE {
//   version [0] EXPLICIT INTEGER OPTIONAL,
//   flag    BOOLEAN DEFAULT FALSE,
//   name    UTF8String,
//   data    [1] IMPLICIT OCTET STRING OPTIONAL,
//   count   INTEGER,                        -- 32-bit
//   ids     SET OF INTEGER,
//   extra   [APPLICATION 2] EXPLICIT PrintableString OPTIONAL,
//   priv    [PRIVATE 3] IMPLICIT INTEGER OPTIONAL,
//   big     [200] IMPLICIT INTEGER OPTIONAL }
type Record struct {
	Version *big.Int `asn1:"optional,explicit,tag:0"`
	Flag    bool     `asn1:"optional"`
	Name    string   `asn1:"utf8"`
	Data    []byte   `asn1:"optional,tag:1"`
	Count   int64
	Ids     []int64  `asn1:"set"`
	Extra   string   `asn1:"optional,explicit,application,tag:2,printable"`
	Priv    *big.Int `asn1:"optional,private,tag:3"`
	Big     *big.Int `asn1:"optional,tag:200"`
}

// Inner ::= SEQUENCE { a INTEGER, b OCTET STRING }
type Inner struct {
	A int64
	B []byte
}

// ByInteger ::= SEQUENCE { kind INTEGER, value ANY DEFINED BY kind }
//   kind 1: UTF8String; kind 2: SEQUENCE OF INTEGER; otherwise ANY
type ByInteger struct {
	Kind  int64
	Value asn1.RawValue
}

// ByObject ::= SEQUENCE { type OBJECT IDENTIFIER, value ANY DEFINED BY type }
//   sha1 (1.3.14.3.2.26): INTEGER; rsaEncryption (1.2.840.113549.1.1.1): OCTET STRING;
//   otherwise ANY
type ByObject struct {
	Type  asn1.ObjectIdentifier
	Value asn1.RawValue
}

func must(b []byte, err error) []byte {
	if err != nil {
		panic(err)
	}
	return b
}

func bi(v int64) *big.Int { return big.NewInt(v) }

func ints(v []int64) string {
	s := make([]string, len(v))
	for i, x := range v {
		s[i] = fmt.Sprint(x)
	}
	return strings.Join(s, ",")
}

func opt(b *big.Int) string {
	if b == nil {
		return "absent"
	}
	return b.String()
}

func printRecord(label string, r Record) {
	fmt.Printf("Label = %s\n", label)
	fmt.Printf("Version = %s\n", opt(r.Version))
	if r.Flag {
		fmt.Println("Flag = 1")
	} else {
		fmt.Println("Flag = 0")
	}
	fmt.Printf("Name = %s\n", hex.EncodeToString([]byte(r.Name)))
	if r.Data == nil {
		fmt.Println("Data = absent")
	} else {
		fmt.Printf("Data = %s\n", hex.EncodeToString(r.Data))
	}
	fmt.Printf("Count = %d\n", r.Count)
	fmt.Printf("Ids = %s\n", ints(r.Ids))
	if r.Extra == "" {
		fmt.Println("Extra = absent")
	} else {
		fmt.Printf("Extra = %s\n", hex.EncodeToString([]byte(r.Extra)))
	}
	fmt.Printf("Priv = %s\n", opt(r.Priv))
	fmt.Printf("Big = %s\n", opt(r.Big))
	fmt.Printf("Der = %s\n\n", hex.EncodeToString(must(asn1.Marshal(r))))
}

func main() {
	fmt.Println("# DER encodings made by Go encoding/asn1 (go1.19): go run gen_templates.go")
	fmt.Println("# Integers are decimal, texts and octets hex; Ids lists the SET OF in stack order.")
	fmt.Println()
	fmt.Println("[Record]")
	long := make([]byte, 200)
	for i := range long {
		long[i] = byte(i)
	}
	full := Record{Version: bi(2), Flag: true, Name: "h\u00e9llo", Data: []byte{1, 2, 3}, Count: -129,
		Ids: []int64{128, 5, 0, -1}, Extra: "Test", Priv: bi(7), Big: bi(300)}
	noflag := full
	noflag.Flag = false
	noflag.Version = nil
	labels := []string{"minimal", "full", "noflag", "long", "negatives", "repeats"}
	records := []Record{
		{Name: "a", Count: 0, Ids: []int64{}},
		full,
		noflag,
		{Version: bi(0), Name: "", Data: long, Count: 2147483646,
			Ids: []int64{20, 3, 17, 1, 256, 255, 65536, -128, -129, 127}},
		{Version: bi(-256), Name: "x", Data: []byte{}, Count: -2147483648, Ids: []int64{7},
			Priv: bi(-128), Big: bi(0)},
		{Name: strings.Repeat("z", 130), Count: 127, Ids: []int64{128, 128, 5}, Extra: "A B"},
	}
	for i, r := range records {
		printRecord(labels[i], r)
	}

	fmt.Println("[Choice]")
	fmt.Println("Alt = 0\nValue = -5")
	fmt.Printf("Der = %s\n\n", hex.EncodeToString(must(asn1.Marshal(int64(-5)))))
	fmt.Println("Alt = 1\nValue = " + hex.EncodeToString([]byte("user@example.com")))
	fmt.Printf("Der = %s\n\n", hex.EncodeToString(must(asn1.MarshalWithParams("user@example.com", "ia5,tag:0"))))
	fmt.Println("Alt = 2\nA = 99\nB = " + hex.EncodeToString([]byte{0xde, 0xad}))
	fmt.Printf("Der = %s\n\n", hex.EncodeToString(must(asn1.MarshalWithParams(Inner{99, []byte{0xde, 0xad}}, "explicit,tag:1"))))

	fmt.Println("[ByInteger]")
	u := must(asn1.MarshalWithParams("caf\u00e9", "utf8"))
	fmt.Printf("Kind = 1\nValue = %s\n", hex.EncodeToString(u))
	fmt.Printf("Der = %s\n\n", hex.EncodeToString(must(asn1.Marshal(ByInteger{1, asn1.RawValue{FullBytes: u}}))))
	l := must(asn1.Marshal([]int64{1, 2, 300}))
	fmt.Printf("Kind = 2\nValue = %s\n", hex.EncodeToString(l))
	fmt.Printf("Der = %s\n\n", hex.EncodeToString(must(asn1.Marshal(ByInteger{2, asn1.RawValue{FullBytes: l}}))))
	o := must(asn1.Marshal(true))
	fmt.Printf("Kind = 9\nValue = %s\n", hex.EncodeToString(o))
	fmt.Printf("Der = %s\n\n", hex.EncodeToString(must(asn1.Marshal(ByInteger{9, asn1.RawValue{FullBytes: o}}))))

	fmt.Println("[ByObject]")
	sha1 := asn1.ObjectIdentifier{1, 3, 14, 3, 2, 26}
	rsa := asn1.ObjectIdentifier{1, 2, 840, 113549, 1, 1, 1}
	other := asn1.ObjectIdentifier{1, 2, 3, 4}
	iv := must(asn1.Marshal(int64(65537)))
	fmt.Printf("Nid = 64\nValue = %s\n", hex.EncodeToString(iv))
	fmt.Printf("Der = %s\n\n", hex.EncodeToString(must(asn1.Marshal(ByObject{sha1, asn1.RawValue{FullBytes: iv}}))))
	ov := must(asn1.Marshal([]byte{0xca, 0xfe}))
	fmt.Printf("Nid = 6\nValue = %s\n", hex.EncodeToString(ov))
	fmt.Printf("Der = %s\n\n", hex.EncodeToString(must(asn1.Marshal(ByObject{rsa, asn1.RawValue{FullBytes: ov}}))))
	av := must(asn1.Marshal(Inner{1, []byte{2}}))
	fmt.Printf("Nid = 0\nValue = %s\n", hex.EncodeToString(av))
	fmt.Printf("Der = %s\n", hex.EncodeToString(must(asn1.Marshal(ByObject{other, asn1.RawValue{FullBytes: av}}))))
}
