#!/usr/bin/python3
"""tests/data/asn1/gen_ber.py: BER encodings (indefinite lengths, strings split into constructed
chunks) of the Record test structure, made with pyasn1's BER encoder as an independent encoder.
Run once: /usr/bin/python3 gen_ber.py > ber.txt
The matching DER for each case is in templates.txt (Go encoding/asn1)."""
from pyasn1.type import univ, char, namedtype, tag
from pyasn1.codec.ber import encoder


def fields(name_type, extra_type):
    return namedtype.NamedTypes(
        namedtype.OptionalNamedType('version', univ.Integer().subtype(
            explicitTag=tag.Tag(tag.tagClassContext, tag.tagFormatConstructed, 0))),
        namedtype.DefaultedNamedType('flag', univ.Boolean(False)),
        namedtype.NamedType('name', name_type),
        namedtype.OptionalNamedType('data', univ.OctetString().subtype(
            implicitTag=tag.Tag(tag.tagClassContext, tag.tagFormatSimple, 1))),
        namedtype.NamedType('count', univ.Integer()),
        namedtype.NamedType('ids', univ.SetOf(componentType=univ.Integer())),
        namedtype.OptionalNamedType('extra', extra_type.subtype(
            explicitTag=tag.Tag(tag.tagClassApplication, tag.tagFormatConstructed, 2))),
        namedtype.OptionalNamedType('priv', univ.Integer().subtype(
            implicitTag=tag.Tag(tag.tagClassPrivate, tag.tagFormatSimple, 3))),
        namedtype.OptionalNamedType('big', univ.Integer().subtype(
            implicitTag=tag.Tag(tag.tagClassContext, tag.tagFormatSimple, 200))),
    )


class Record(univ.Sequence):
    componentType = fields(char.UTF8String(), char.PrintableString())


# pyasn1 0.4.8 cannot split character strings into chunks, so the chunked forms describe the
# strings as OCTET STRINGs carrying the character-string tags: the same encoding, with each
# chunk an OCTET STRING as X.690 8.23.5 requires.
def universal(n):
    return univ.OctetString().subtype(
        implicitTag=tag.Tag(tag.tagClassUniversal, tag.tagFormatSimple, n))


class ChunkableRecord(univ.Sequence):
    componentType = fields(universal(12), universal(19))


def record(name, count, ids, version=None, flag=None, data=None, extra=None, priv=None,
           big=None, cls=Record):
    r = cls()
    if version is not None:
        r['version'] = version
    if flag is not None:
        r['flag'] = flag
    r['name'] = name if cls is Record else name.encode('utf-8')
    if data is not None:
        r['data'] = data
    r['count'] = count
    s = r['ids']
    for i, v in enumerate(ids):
        s[i] = v
    if extra is not None:
        r['extra'] = extra if cls is Record else extra.encode('ascii')
    if priv is not None:
        r['priv'] = priv
    if big is not None:
        r['big'] = big
    return r


def cases(cls):
    # The values of the [Record] case labelled noflag in templates.txt. pyasn1 0.4.8 writes
    # TRUE as 0x01, some negative integers with a redundant leading 0xff, and an explicit tag
    # around a primitive in indefinite mode with a definite length followed by a stray
    # end-of-contents marker, so flag, such integers and version are left out here.
    return [
        ("noflag", record('h\u00e9llo', -129, [128, 5, 0, -1],
                          data=b'\x01\x02\x03', extra='Test', priv=7, big=300, cls=cls)),
    ]

print("# BER made by pyasn1 0.4.8 (Debian python3-pyasn1): /usr/bin/python3 gen_ber.py")
print("# encoder.encode(value, defMode=False, maxChunkSize=2): indefinite lengths and strings")
print("# split into constructed chunks; Case names the Label of the matching DER case in")
print("# templates.txt.")
print()
print("[Record]")
for mode, cls, kw in (("indefinite", Record, dict(defMode=False)),
                      ("chunked", ChunkableRecord, dict(defMode=False, maxChunkSize=2)),
                      ("definite-chunked", ChunkableRecord, dict(defMode=True, maxChunkSize=2))):
    for name, r in cases(cls):
        print(f"Case = {name}")
        print(f"Mode = {mode}")
        print(f"Ber = {encoder.encode(r, **kw).hex()}")
        print()
