#!/usr/bin/python3
"""tests/data/eckey/print_expect.py: writes the expected key and parameter text of the EC
fixtures (run by make_fixtures.sh in this directory), formatting the values that pycryptodome
and the DER files give with the printer rules written out here, independently of the library:
a number of at most 32 bits as "label v (0xv)", a longer one as the label and its bytes (a
leading 00 when the top bit is set) "%02x" joined by ":", 15 a line, each line indented by
indent + 4."""
from Cryptodome.PublicKey import ECC
from Cryptodome.Util.asn1 import DerSequence, DerOctetString, DerBitString, DerObjectId


def number(label, v, indent):
    pad = " " * indent
    if v == 0:
        return "%s%s 0\n" % (pad, label)
    if v.bit_length() <= 32:
        return "%s%s %d (0x%x)\n" % (pad, label, v, v)
    b = v.to_bytes((v.bit_length() + 7) // 8, "big")
    if b[0] & 0x80:
        b = b"\0" + b
    return pad + label + hexlines(b, indent)


def hexlines(b, indent):
    out = ""
    for i in range(len(b)):
        if i % 15 == 0:
            out += "\n" + " " * (indent + 4)
        out += "%02x%s" % (b[i], "" if i + 1 == len(b) else ":")
    return out + "\n"


def der_private(path):
    seq = DerSequence().decode(open(path, "rb").read())
    return int.from_bytes(DerOctetString().decode(seq[1]).payload, "big")


c = ECC._curves["P-256"]
p, b, n, gx, gy = (int(v) for v in (c.p, c.b, c.order, c.Gx, c.Gy))
d = der_private("ec256.der")
key = ECC.construct(curve="P-256", d=d)
pub = int.from_bytes(b"\x04" + int(key.pointQ.x).to_bytes(32, "big") +
                     int(key.pointQ.y).to_bytes(32, "big"), "big")
oid_line = "ASN1 OID: prime256v1\n"

# EC_KEY_print(key, 0) of the private key; of its public half at indent 16 (the certificate).
open("print_key.txt", "w").write(
    "Private-Key: (256 bit)\n" + number("priv:", d, 0) + number("pub: ", pub, 0) + oid_line)
open("print_pub16.txt", "w").write(number("pub: ", pub, 16) + " " * 16 + oid_line)


def explicit(indent, seed):
    g = int.from_bytes(b"\x04" + gx.to_bytes(32, "big") + gy.to_bytes(32, "big"), "big")
    pad = " " * indent
    out = pad + "Field Type: prime-field\n" + number("Prime:", p, indent)
    out += number("A:   ", p - 3, indent) + number("B:   ", b, indent)
    out += number("Generator (uncompressed):", g, indent)
    out += number("Order: ", n, indent) + number("Cofactor: ", 1, indent)
    if seed is not None:
        out += pad + "Seed:" + hexlines(seed, indent)
    return out


# ECParameters_print of the explicit curve (indent 4 under its heading).
open("print_explicit.txt", "w").write("ECDSA-Parameters: (256 bit)\n" + explicit(4, None))
# ECPKParameters_print(group, 2) of the same curve with a 20-byte seed in its curve record.
seed = bytes(range(0xa0, 0xb4))
params = DerSequence([1, DerSequence([DerObjectId("1.2.840.10045.1.1"), p]),
                      DerSequence([DerOctetString((p - 3).to_bytes(32, "big")),
                                   DerOctetString(b.to_bytes(32, "big")), DerBitString(seed)]),
                      DerOctetString(b"\x04" + gx.to_bytes(32, "big") + gy.to_bytes(32, "big")),
                      n, 1]).encode()
open("ec_params_seed.der", "wb").write(params)
open("print_seed.txt", "w").write(explicit(2, seed))
