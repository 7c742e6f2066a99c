#!/usr/bin/python3
"""tests/data/x509/sig/pycryptodome_verify.py SIGNED.der SPKI.der: checks the signature of a
certificate, CRL or request (SEQUENCE { signed part, algorithm, BIT STRING }) with pycryptodome
over the signed part's bytes as they stand in the file. Prints "ok", or "bad" and the reason.
RSA (PKCS #1 v1.5) with SHA-1 or SHA-256, and DSA with SHA-1 (DER signature)."""
import sys

from Cryptodome.Hash import SHA1, SHA256
from Cryptodome.PublicKey import DSA, RSA
from Cryptodome.Signature import DSS, pkcs1_15
from Cryptodome.Util.asn1 import DerBitString, DerObjectId, DerSequence

ALGS = {
    "1.2.840.113549.1.1.5": ("rsa", SHA1),
    "1.2.840.113549.1.1.11": ("rsa", SHA256),
    "1.2.840.10040.4.3": ("dsa", SHA1),
}


def element_bytes(der, start):
    """The whole TLV starting at start."""
    n = der[start + 1]
    if n < 0x80:
        return der[start:start + 2 + n]
    k = n & 0x7F
    length = int.from_bytes(der[start + 2:start + 2 + k], "big")
    return der[start:start + 2 + k + length]


def main():
    der = open(sys.argv[1], "rb").read()
    spki = open(sys.argv[2], "rb").read()
    outer = DerSequence().decode(der)
    hdr = 2 + (der[1] & 0x7F if der[1] & 0x80 else 0)
    tbs = element_bytes(der, hdr)
    alg = DerSequence().decode(outer[1])
    oid = DerObjectId().decode(alg[0]).value
    sig = DerBitString().decode(outer[2]).value
    kind, h = ALGS[oid]
    digest = h.new(tbs)
    try:
        if kind == "rsa":
            pkcs1_15.new(RSA.import_key(spki)).verify(digest, sig)
        else:
            DSS.new(DSA.import_key(spki), "fips-186-3", encoding="der").verify(digest, sig)
    except (ValueError, TypeError) as e:
        print("bad", e)
        return
    print("ok")


if __name__ == "__main__":
    main()
