#!/usr/bin/python3
"""tests/data/store/name_hash.py: prints "<file> <hash>" for the subject name of each fixture
certificate and the issuer name of each CRL: the first four bytes of MD5 (pycryptodome) over the
name's DER, little-endian, as 8 hex digits. Names are cut out of the DER with a small TLV walker."""
import base64
import re
from Cryptodome.Hash import MD5


def tlv(buf, pos):
    n = buf[pos + 1]
    if n < 0x80:
        return 2, n
    k = n & 0x7F
    return 2 + k, int.from_bytes(buf[pos + 2:pos + 2 + k], "big")


def children(buf, pos):
    h, n = tlv(buf, pos)
    p, end, out = pos + h, pos + h + n, []
    while p < end:
        hh, nn = tlv(buf, p)
        out.append((p, hh + nn))
        p += hh + nn
    return out


def der(path):
    text = open(path).read()
    body = re.search(r"-----BEGIN [A-Z0-9 ]+-----\n(.*?)-----END", text, re.S).group(1)
    return base64.b64decode(body)


def name_hash(name):
    d = MD5.new(name).digest()
    return "%08x" % int.from_bytes(d[:4], "little")


for f in ("ca", "leaf1", "leaf2", "other"):
    b = der(f + ".pem")
    tbs = children(b, 0)[0][0]
    fields = children(b, tbs)
    off = 1 if b[fields[0][0]] == 0xA0 else 0  # explicit version
    p, n = fields[off + 4]  # serial, sigalg, issuer, validity, subject
    print(f, name_hash(b[p:p + n]))
for f in ("crl1", "crl2"):
    b = der(f + ".pem")
    tbs = children(b, 0)[0][0]
    fields = children(b, tbs)
    off = 1 if b[fields[0][0]] == 0x02 else 0  # version INTEGER
    p, n = fields[off + 1]  # sigalg, issuer
    print(f, name_hash(b[p:p + n]))
