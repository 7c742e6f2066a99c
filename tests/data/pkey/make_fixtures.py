#!/usr/bin/python3
"""Writes the key fixtures of the pkey tests with pycryptodome (run from this directory).

Keys in every encoding pycryptodome writes, signatures over msg.bin, and the DSA PKCS#8 layouts
that other software writes (parameters embedded with the key; public and private value
together), assembled with pycryptodome's DER encoder."""
from Cryptodome.PublicKey import RSA, DSA
from Cryptodome.Signature import pkcs1_15, DSS
from Cryptodome.Hash import SHA1, SHA256
from Cryptodome.Util.asn1 import DerSequence, DerOctetString, DerObjectId, DerInteger, DerNull

def w(name, data):
    with open(name, 'wb') as f:
        f.write(data if isinstance(data, bytes) else data.encode())

msg = b'The quick brown fox jumps over the lazy dog, twice over for good measure.\n'
w('msg.bin', msg)

rsa = RSA.generate(1024)
w('rsa_pkcs1.der', rsa.export_key('DER', pkcs=1))
w('rsa_pkcs1.pem', rsa.export_key('PEM', pkcs=1))
w('rsa_pkcs8.der', rsa.export_key('DER', pkcs=8))
w('rsa_pkcs8.pem', rsa.export_key('PEM', pkcs=8))
w('rsa_spki.der', rsa.publickey().export_key('DER'))
w('rsa_spki.pem', rsa.publickey().export_key('PEM'))
# RSAPublicKey (PKCS#1) is the BIT STRING content of the SubjectPublicKeyInfo.
w('rsa_pub_pkcs1.der', DerSequence([rsa.n, rsa.e]).encode())
w('rsa_sha1.sig', pkcs1_15.new(rsa).sign(SHA1.new(msg)))
w('rsa_sha256.sig', pkcs1_15.new(rsa).sign(SHA256.new(msg)))

dsa = DSA.generate(1024)
w('dsa_priv.der', dsa.export_key('DER', pkcs8=False))
w('dsa_priv.pem', dsa.export_key('PEM', pkcs8=False))
w('dsa_pkcs8.der', dsa.export_key('DER', pkcs8=True))
w('dsa_pkcs8.pem', dsa.export_key('PEM', pkcs8=True))
w('dsa_spki.der', dsa.publickey().export_key('DER'))
w('dsa_spki.pem', dsa.publickey().export_key('PEM'))
w('dsa_sha1.sig', DSS.new(dsa, 'fips-186-3', encoding='der').sign(SHA1.new(msg)))

oid = DerObjectId('1.2.840.10040.4.1').encode()
params = DerSequence([dsa.p, dsa.q, dsa.g]).encode()
x = DerInteger(dsa.x).encode()
alg_params = DerSequence([oid, params]).encode()
alg_null = DerSequence([oid, DerNull().encode()]).encode()
# Embedded parameters: SEQUENCE { DSAparams, INTEGER x }, algorithm parameters NULL.
w('dsa_p8_embedded.der', DerSequence([0, alg_null, DerOctetString(DerSequence([params, x]).encode()).encode()]).encode())
# "Database" form: SEQUENCE { INTEGER y, INTEGER x }, parameters in the algorithm.
w('dsa_p8_nsdb.der', DerSequence([0, alg_params, DerOctetString(DerSequence([dsa.y, dsa.x]).encode()).encode()]).encode())
# RSA key not wrapped in an OCTET STRING.
rsa_alg = DerSequence([DerObjectId('1.2.840.113549.1.1.1').encode(), DerNull().encode()]).encode()
w('rsa_p8_nooctet.der', DerSequence([0, rsa_alg, rsa.export_key('DER', pkcs=1)]).encode())
