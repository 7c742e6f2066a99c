// Makes a self-signed certificate whose extensions are compared, value by value, with the ones
// built from configuration text.
package main

import (
	"crypto/ecdsa"
	"crypto/elliptic"
	"crypto/rand"
	"crypto/x509"
	"crypto/x509/pkix"
	"encoding/asn1"
	"math/big"
	"net"
	"net/url"
	"os"
	"time"
)

func main() {
	key, _ := ecdsa.GenerateKey(elliptic.P256(), rand.Reader)
	u, _ := url.Parse("http://x.example/y")
	_, ipnet, _ := net.ParseCIDR("10.0.0.0/8")
	tmpl := &x509.Certificate{
		SerialNumber:          big.NewInt(7),
		Subject:               pkix.Name{CommonName: "go oracle"},
		NotBefore:             time.Date(2027, 1, 1, 0, 0, 0, 0, time.UTC),
		NotAfter:              time.Date(2028, 1, 1, 0, 0, 0, 0, time.UTC),
		BasicConstraintsValid: true,
		IsCA:                  true,
		MaxPathLen:            0,
		MaxPathLenZero:        true,
		KeyUsage:              x509.KeyUsageDigitalSignature | x509.KeyUsageCertSign,
		ExtKeyUsage:           []x509.ExtKeyUsage{x509.ExtKeyUsageServerAuth, x509.ExtKeyUsageClientAuth},
		DNSNames:              []string{"www.example.com"},
		EmailAddresses:        []string{"a@example.com"},
		IPAddresses:           []net.IP{net.ParseIP("10.0.0.1").To4(), net.ParseIP("2001:db8::1")},
		URIs:                  []*url.URL{u},
		CRLDistributionPoints: []string{"http://crl.example/x.crl"},
		OCSPServer:            []string{"http://ocsp.example"},
		IssuingCertificateURL: []string{"http://ca.example/ca.crt"},
		PolicyIdentifiers:     []asn1.ObjectIdentifier{{1, 2, 3, 4}, {2, 5, 29, 32, 0}},
		SubjectKeyId:          []byte{1, 2, 0xab},
		PermittedDNSDomainsCritical: true,
		PermittedDNSDomains:   []string{"example.com"},
		ExcludedIPRanges:      []*net.IPNet{ipnet},
		PermittedEmailAddresses: []string{".example.com"},
	}
	der, err := x509.CreateCertificate(rand.Reader, tmpl, tmpl, &key.PublicKey, key)
	if err != nil {
		panic(err)
	}
	os.Stdout.Write(der)
}
