#!/usr/bin/python3
"""tests/data/x509/name_hash.py: writes name_hash.txt, the expected X509_NAME_hash values
(first four bytes of MD5 over the name's DER, little-endian) of the fixtures' names and of a few
built names. MD5 from pycryptodome; names are cut out of the DER files with a small TLV walker.
Run from this directory with /usr/bin/python3."""
from Cryptodome.Hash import MD5


def tlv(buf, pos):
    """(tag, header length, content length) of the element at pos."""
    tag = buf[pos]
    n = buf[pos + 1]
    if n < 0x80:
        return tag, 2, n
    k = n & 0x7F
    return tag, 2 + k, int.from_bytes(buf[pos + 2:pos + 2 + k], "big")


def children(buf, pos):
    """Start offsets and total lengths of the elements inside the constructed one at pos."""
    _, h, n = tlv(buf, pos)
    p, end, out = pos + h, pos + h + n, []
    while p < end:
        _, hh, nn = tlv(buf, p)
        out.append((p, hh + nn))
        p += hh + nn
    return out


def element(buf, where):
    p, n = where
    return buf[p:p + n]


def enc(tag, content):
    n = len(content)
    if n < 0x80:
        return bytes([tag, n]) + content
    if n < 0x100:
        return bytes([tag, 0x81, n]) + content
    return bytes([tag, 0x82, n >> 8, n & 0xFF]) + content


def name_hash(der):
    d = MD5.new(der).digest()
    return int.from_bytes(d[:4], "little")


def cert_names(path):
    buf = open(path, "rb").read()
    tbs = children(buf, 0)[0][0]
    fields = children(buf, tbs)
    off = 1 if buf[fields[0][0]] == 0xA0 else 0  # explicit version
    return element(buf, fields[off + 2]), element(buf, fields[off + 4])


def crl_issuer(path):
    buf = open(path, "rb").read()
    tbs = children(buf, 0)[0][0]
    fields = children(buf, tbs)
    off = 1 if buf[fields[0][0]] == 0x02 else 0  # optional version
    return element(buf, fields[off + 1])


def req_subject(path):
    buf = open(path, "rb").read()
    info = children(buf, 0)[0][0]
    return element(buf, children(buf, info)[1])


def der_sorted(name):
    """The same name with every SET's members in DER order (ascending encodings)."""
    rdns = [element(name, c) for c in children(name, 0)]
    out = b""
    for rdn in rdns:
        members = sorted(element(rdn, c) for c in children(rdn, 0))
        out += enc(0x31, b"".join(members))
    return enc(0x30, out)


CN = bytes.fromhex("0603550403")
cases = []
issuer, subject = cert_names("go_cert.der")
cases.append(("go_cert.der issuer (unsorted SET, received bytes)", issuer))
cases.append(("go_cert.der issuer after adding CN=added (PrintableString) as a new last RDN",
              der_sorted(enc(0x30, issuer[2:] + enc(0x31, enc(0x30, CN + enc(0x13, b"added")))))))
ct_issuer, ct_subject = cert_names("certtool_cert.der")
cases.append(("certtool_cert.der subject", ct_subject))
cases.append(("certtool_crl.der issuer", crl_issuer("certtool_crl.der")))
cases.append(("certtool_req.der subject", req_subject("certtool_req.der")))
cases.append(("go_req.der subject", req_subject("go_req.der")))
cases.append(("CN=test, PrintableString (17 bytes)",
              enc(0x30, enc(0x31, enc(0x30, CN + enc(0x13, b"test"))))))
cases.append(("empty name", enc(0x30, b"")))

with open("name_hash.txt", "w") as f:
    f.write("# X509_NAME_hash of names: MD5 (pycryptodome) over the DER, first four bytes\n")
    f.write("# little-endian. Written by tests/data/x509/name_hash.py.\n")
    for title, der in cases:
        f.write(f"\n# {title}\nName = {der.hex()}\nHash = {name_hash(der):08x}\n")

# X509_issuer_and_serial_hash of certtool_cert.der: MD5 over the issuer's one-line text and the
# serial number's magnitude bytes (serial 4660 = 0x1234).
text = b"/C=GR/O=Certtool Org/OU=Fixtures/CN=certtool ca"
with open("name_hash.txt", "a") as f:
    f.write("\n[IssuerAndSerial]\n# certtool_cert.der: one-line issuer text, then serial bytes 12 34\n")
    f.write(f"Text = {text.hex()}\nHash = {name_hash(text + bytes([0x12, 0x34])):08x}\n")
