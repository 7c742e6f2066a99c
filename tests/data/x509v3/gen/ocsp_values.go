// Encodes OCSP extension values (RFC 2560 4.4) and privateKeyUsagePeriod with encoding/asn1.
package main

import (
	"crypto/x509/pkix"
	"encoding/asn1"
	"fmt"
	"time"
)

type crlID struct {
	URL  string    `asn1:"optional,explicit,tag:0,ia5"`
	Num  int       `asn1:"optional,explicit,tag:1"`
	Time time.Time `asn1:"optional,explicit,tag:2,generalized"`
}

type accessDesc struct {
	Method   asn1.ObjectIdentifier
	Location asn1.RawValue
}

type serviceLocator struct {
	Issuer  pkix.RDNSequence
	Locator []accessDesc `asn1:"optional"`
}

type pkup struct {
	NotBefore time.Time `asn1:"optional,tag:0,generalized"`
	NotAfter  time.Time `asn1:"optional,tag:1,generalized"`
}

func main() {
	t := time.Date(2027, 1, 2, 3, 4, 5, 0, time.UTC)
	b, _ := asn1.Marshal(crlID{"http://c.example", 5, t})
	fmt.Printf("crlid %x\n", b)
	name := pkix.Name{CommonName: "Responder"}
	uri := asn1.RawValue{Class: 2, Tag: 6, Bytes: []byte("http://o.example")}
	b, _ = asn1.Marshal(serviceLocator{name.ToRDNSequence(), []accessDesc{{asn1.ObjectIdentifier{1, 3, 6, 1, 5, 5, 7, 48, 1}, uri}}})
	fmt.Printf("serviceloc %x\n", b)
	b, _ = asn1.Marshal(pkup{t, t.AddDate(1, 0, 0)})
	fmt.Printf("pkup %x\n", b)
}
