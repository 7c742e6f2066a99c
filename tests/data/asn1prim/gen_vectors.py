#!/usr/bin/python3
# tests/data/asn1prim/gen_vectors.py: vectors for the primitive types made by independent code:
# pyasn1's DER encoder (Debian's python3-pyasn1) for INTEGER, ENUMERATED and BIT STRING, and
# Python's calendar for the time texts.
# SPDX-License-Identifier: Apache-2.0
# Run: /usr/bin/python3 tests/data/asn1prim/gen_vectors.py integer > tests/data/asn1prim/integer.txt
#      /usr/bin/python3 tests/data/asn1prim/gen_vectors.py bitstring > tests/data/asn1prim/bitstring.txt
#      /usr/bin/python3 tests/data/asn1prim/gen_vectors.py time > tests/data/asn1prim/time.txt
import datetime
import random
import sys

from pyasn1.codec.der import encoder
from pyasn1.type import univ

rng = random.Random(20071011)


def hexs(b):
    return b.hex() if b else ""


def integer():
    print("# INTEGER and ENUMERATED DER made by pyasn1 0.4.8 (encoder.encode), values as signed")
    print("# hexadecimal; X.690 8.3 edge values, then random values of 1 to 1100 bits.")
    print("# /usr/bin/python3 tests/data/asn1prim/gen_vectors.py integer")
    values = [0, 1, 127, 128, 255, 256, 32767, 32768, 65535, 65536, -1, -127, -128, -129, -255,
              -256, -257, -32768, -32769, -65536, 2**31 - 1, 2**31, -2**31, -2**31 - 1,
              2**32 - 1, 2**32, -2**32, 2**63 - 1, -2**63, 2**64, -2**64]
    for _ in range(60):
        bits = rng.choice([1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129, 521,
                           1024, 1100])
        v = rng.getrandbits(bits) | (1 << (bits - 1))
        if rng.random() < 0.5:
            v = -v
        values.append(v)
    for kind, cls in (("Integer", univ.Integer), ("Enumerated", univ.Enumerated)):
        print()
        print(f"[{kind}]")
        for v in values:
            der = encoder.encode(cls(v))
            sign = "-" if v < 0 else ""
            print(f"Value = {sign}{abs(v):x}")
            print(f"Der = {hexs(der)}")
            print()


def bitstring():
    print("# BIT STRING DER made by pyasn1 0.4.8 (encoder.encode of univ.BitString) for sets of")
    print("# bit numbers (bit 0 first); the bit string ends at its highest set bit, as X.690")
    print("# 11.2.2 asks for named bits. /usr/bin/python3 tests/data/asn1prim/gen_vectors.py bitstring")
    cases = [[], [0], [7], [8], [9], [0, 7], [1, 15], [3, 64], [0, 1, 2, 3, 4, 5, 6, 7],
             [100], [8, 9, 10, 11, 12, 13, 14, 15, 16]]
    for _ in range(30):
        n = rng.randrange(1, 12)
        cases.append(sorted(set(rng.randrange(0, 200) for _ in range(n))))
    print()
    print("[BitString]")
    for bits in cases:
        top = max(bits) + 1 if bits else 0
        value = tuple(1 if i in bits else 0 for i in range(top))
        der = encoder.encode(univ.BitString(value))
        print("Bits = " + (" ".join(str(b) for b in bits) or "none"))
        print(f"Der = {hexs(der)}")
        print()


def time_vectors():
    print("# UTCTime and GeneralizedTime texts of seconds since 1970, made with Python's")
    print("# datetime (proleptic Gregorian calendar, UTC); RFC 5280 4.1.2.5: UTCTime for 1950")
    print("# to 2049, GeneralizedTime otherwise. /usr/bin/python3 tests/data/asn1prim/gen_vectors.py time")
    epoch = datetime.datetime(1970, 1, 1, tzinfo=datetime.timezone.utc)
    lo = int((datetime.datetime(1, 1, 1, tzinfo=datetime.timezone.utc) - epoch).total_seconds())
    hi = int((datetime.datetime(9999, 12, 31, 23, 59, 59, tzinfo=datetime.timezone.utc)
              - epoch).total_seconds())
    y1950 = int((datetime.datetime(1950, 1, 1, tzinfo=datetime.timezone.utc) - epoch).total_seconds())
    y2050 = int((datetime.datetime(2050, 1, 1, tzinfo=datetime.timezone.utc) - epoch).total_seconds())
    values = [0, -1, 1, y1950 - 1, y1950, y2050 - 1, y2050, 951782400, 2**31 - 1, -2**31,
              lo, hi, 946684799, 946684800, 1204243200]
    for _ in range(40):
        values.append(rng.randrange(y1950, y2050))
    for _ in range(20):
        values.append(rng.randrange(lo, hi))
    print()
    print("[Time]")
    for t in values:
        d = epoch + datetime.timedelta(seconds=t)
        gen = f"{d.year:04d}{d.month:02d}{d.day:02d}{d.hour:02d}{d.minute:02d}{d.second:02d}Z"
        utc = gen[2:] if 1950 <= d.year <= 2049 else ""
        print(f"Seconds = {t}")
        print(f"Generalized = {gen}")
        if utc:
            print(f"Utc = {utc}")
        print()


{"integer": integer, "bitstring": bitstring, "time": time_vectors}[sys.argv[1]]()
