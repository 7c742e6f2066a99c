// tests/data/verify/make_inconsistent.go: run by make_verify.sh; writes what certtool cannot:
//
//	inconsistent.pem: issued by inter.pem, basicConstraints CA:FALSE with a path length of 3
//	  (Go's own encoder refuses that combination too);
//	proxy.pem: an RFC 3820 proxy certificate issued by leaf.pem (proxyCertInfo with a proxy
//	  path length of 0, policy language inheritAll), and proxy2.pem issued by proxy.pem.
//
// Usage: go run make_inconsistent.go INTER.pem INTER.key EE.key LEAF.pem
package main

import (
	"crypto"
	"crypto/rand"
	"crypto/x509"
	"crypto/x509/pkix"
	"encoding/asn1"
	"encoding/pem"
	"math/big"
	"os"
	"time"
)

func block(path string) []byte {
	data, err := os.ReadFile(path)
	if err != nil {
		panic(err)
	}
	b, _ := pem.Decode(data)
	return b.Bytes
}

func key(path string) crypto.Signer {
	der := block(path)
	if k, err := x509.ParsePKCS8PrivateKey(der); err == nil {
		return k.(crypto.Signer)
	}
	k, err := x509.ParsePKCS1PrivateKey(der)
	if err != nil {
		panic(err)
	}
	return k
}

func main() {
	issuer, err := x509.ParseCertificate(block(os.Args[1]))
	if err != nil {
		panic(err)
	}
	signer, subject := key(os.Args[2]), key(os.Args[3])
	// Go's own encoder refuses a path length without CA, so the extension is written here.
	bc, err := asn1.Marshal(struct {
		IsCA       bool `asn1:"optional"`
		MaxPathLen int  `asn1:"optional"`
	}{false, 3})
	if err != nil {
		panic(err)
	}
	tmpl := &x509.Certificate{
		SerialNumber:    big.NewInt(105),
		Subject:         pkix.Name{CommonName: "inconsistent.example", Organization: []string{"Verify Fixtures"}},
		NotBefore:       time.Date(2026, 1, 1, 0, 0, 0, 0, time.UTC),
		NotAfter:        time.Date(2036, 1, 1, 0, 0, 0, 0, time.UTC),
		KeyUsage:        x509.KeyUsageDigitalSignature,
		ExtraExtensions: []pkix.Extension{{Id: asn1.ObjectIdentifier{2, 5, 29, 19}, Critical: true, Value: bc}},
	}
	der, err := x509.CreateCertificate(rand.Reader, tmpl, issuer, subject.Public(), signer)
	if err != nil {
		panic(err)
	}
	write("inconsistent.pem", der)

	leaf, err := x509.ParseCertificate(block(os.Args[4]))
	if err != nil {
		panic(err)
	}
	proxy := proxyCert(leaf, subject, 107, "proxy", true)
	proxyCert(proxy, subject, 108, "proxy2", false)
}

func write(name string, der []byte) {
	out, err := os.Create(name)
	if err != nil {
		panic(err)
	}
	pem.Encode(out, &pem.Block{Type: "CERTIFICATE", Bytes: der})
	out.Close()
}

// proxyCert issues a proxy certificate below issuer: its subject is the issuer's with one more
// common name, and proxyCertInfo (critical) names the inheritAll policy language, with a proxy
// path length of 0 when limited is set.
func proxyCert(issuer *x509.Certificate, key crypto.Signer, serial int64, cn string, limited bool) *x509.Certificate {
	type proxyPolicy struct {
		Language asn1.ObjectIdentifier
	}
	type limitedInfo struct {
		PathLen int
		Policy  proxyPolicy
	}
	inheritAll := asn1.ObjectIdentifier{1, 3, 6, 1, 5, 5, 7, 21, 1}
	var info []byte
	var err error
	if limited {
		info, err = asn1.Marshal(limitedInfo{0, proxyPolicy{inheritAll}})
	} else {
		info, err = asn1.Marshal(struct{ Policy proxyPolicy }{proxyPolicy{inheritAll}})
	}
	if err != nil {
		panic(err)
	}
	subject := issuer.Subject
	subject.ExtraNames = append(append([]pkix.AttributeTypeAndValue{}, issuer.Subject.Names...),
		pkix.AttributeTypeAndValue{Type: asn1.ObjectIdentifier{2, 5, 4, 3}, Value: cn})
	tmpl := &x509.Certificate{
		SerialNumber: big.NewInt(serial),
		Subject:      subject,
		NotBefore:    time.Date(2026, 1, 1, 0, 0, 0, 0, time.UTC),
		NotAfter:     time.Date(2036, 1, 1, 0, 0, 0, 0, time.UTC),
		KeyUsage:     x509.KeyUsageDigitalSignature,
		ExtraExtensions: []pkix.Extension{{Id: asn1.ObjectIdentifier{1, 3, 6, 1, 5, 5, 7, 1, 14},
			Critical: true, Value: info}},
	}
	der, err := x509.CreateCertificate(rand.Reader, tmpl, issuer, key.Public(), key)
	if err != nil {
		panic(err)
	}
	write(cn+".pem", der)
	c, err := x509.ParseCertificate(der)
	if err != nil {
		panic(err)
	}
	return c
}
