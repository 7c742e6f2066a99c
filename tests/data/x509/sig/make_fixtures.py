#!/usr/bin/python3
"""tests/data/x509/sig/make_fixtures.py: certificates whose signatures pycryptodome makes over
hand-assembled DER, for the verification rules. Run from this directory with /usr/bin/python3
(pycryptodome). Writes key.der (PKCS#1 RSA private key) and:
  ber_ok.der        self-signed, valid signature over a TBS that is BER, not DER (an extension
                    with an explicit critical FALSE, the signed part's length in a longer form
                    than needed): verifies only over the received bytes
  alg_mismatch.der  inner algorithm sha256WithRSA, outer sha1WithRSA, signature valid for SHA-1
  param_mismatch.der inner sha1WithRSA with NULL parameters, outer without parameters
  unused_bits.der   valid signature bytes in a BIT STRING that declares 1 unused bit
"""
from Cryptodome.Hash import SHA1, SHA256
from Cryptodome.PublicKey import RSA
from Cryptodome.Signature import pkcs1_15


def length(n, long_form=False):
    if long_form:  # BER: a three-byte length where DER has the shortest form
        return b"\x83" + n.to_bytes(3, "big")
    if n < 128:
        return bytes([n])
    b = n.to_bytes((n.bit_length() + 7) // 8, "big")
    return bytes([0x80 | len(b)]) + b


def tlv(tag, content, long_form=False):
    return bytes([tag]) + length(len(content), long_form) + content


def seq(*parts, long_form=False):
    return tlv(0x30, b"".join(parts), long_form)


def oid(dotted):
    arcs = [int(a) for a in dotted.split(".")]
    body = bytes([40 * arcs[0] + arcs[1]])
    for a in arcs[2:]:
        enc = [a & 0x7F]
        a >>= 7
        while a:
            enc.insert(0, 0x80 | (a & 0x7F))
            a >>= 7
        body += bytes(enc)
    return tlv(0x06, body)


def integer(v):
    b = v.to_bytes((v.bit_length() + 8) // 8, "big")
    return tlv(0x02, b)


SHA1_RSA = "1.2.840.113549.1.1.5"
SHA256_RSA = "1.2.840.113549.1.1.11"
NULL = b"\x05\x00"


def alg(o, params=True):
    return seq(oid(o), NULL) if params else seq(oid(o))


def name(cn):
    return seq(tlv(0x31, seq(oid("2.5.4.3"), tlv(0x0C, cn.encode()))))


def spki(key):
    pub = seq(integer(key.n), integer(key.e))
    return seq(alg("1.2.840.113549.1.1.1"), tlv(0x03, b"\x00" + pub))


def tbs(key, inner_alg, cn, ber=False):
    validity = seq(tlv(0x17, b"200101000000Z"), tlv(0x17, b"491231235959Z"))
    # basicConstraints CA:TRUE, and a subjectKeyIdentifier with critical FALSE spelled out.
    bc = seq(oid("2.5.29.19"), tlv(0x01, b"\xff"), tlv(0x04, seq(tlv(0x01, b"\xff"))))
    skid = seq(oid("2.5.29.14"), tlv(0x01, b"\x00"), tlv(0x04, tlv(0x04, b"\x01\x02\x03\x04")))
    exts = [bc] + ([skid] if ber else [])
    ext_block = tlv(0xA3, seq(*exts))
    return seq(tlv(0xA0, integer(2)), integer(0x1234), inner_alg, name(cn), validity, name(cn),
               spki(key), ext_block, long_form=ber)


def cert(tbs_der, outer_alg, sig, unused=0):
    return seq(tbs_der, outer_alg, tlv(0x03, bytes([unused]) + sig))


def sign(key, data, h):
    return pkcs1_15.new(key).sign(h.new(data))


def main():
    key = RSA.generate(1024)
    open("key.der", "wb").write(key.export_key("DER", pkcs=1))
    t = tbs(key, alg(SHA1_RSA), "ber ok", ber=True)
    open("ber_ok.der", "wb").write(cert(t, alg(SHA1_RSA), sign(key, t, SHA1)))
    t = tbs(key, alg(SHA256_RSA), "alg mismatch")
    open("alg_mismatch.der", "wb").write(cert(t, alg(SHA1_RSA), sign(key, t, SHA1)))
    t = tbs(key, alg(SHA1_RSA), "param mismatch")
    open("param_mismatch.der", "wb").write(cert(t, alg(SHA1_RSA, params=False),
                                                sign(key, t, SHA1)))
    t = tbs(key, alg(SHA1_RSA), "unused bits")
    open("unused_bits.der", "wb").write(cert(t, alg(SHA1_RSA), sign(key, t, SHA1), unused=1))
    # The same certificate with 0 unused bits verifies: the control for the case above.
    open("unused_bits_control.der", "wb").write(cert(t, alg(SHA1_RSA), sign(key, t, SHA1)))


if __name__ == "__main__":
    main()
