#!/usr/bin/python3
# tests/data/asn1prim/gen_vectors.py: vectors for the primitive types made by independent code:
# pyasn1's DER encoder (Debian's python3-pyasn1) for BIT STRING and Python's calendar for the
# time texts. (INTEGER vectors come from Go, gen_integer.go: pyasn1 0.4.8 writes -128 as
# ff 80, which X.690 8.3.2 forbids.)
# SPDX-License-Identifier: Apache-2.0
# Run: /usr/bin/python3 tests/data/asn1prim/gen_vectors.py bitstring > tests/data/asn1prim/bitstring.txt
#      /usr/bin/python3 tests/data/asn1prim/gen_vectors.py time > tests/data/asn1prim/time.txt
import datetime
import random
import sys

from pyasn1.codec.der import encoder
from pyasn1.type import univ

rng = random.Random(20071011)


def hexs(b):
    return b.hex() if b else ""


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
    print("# to 2049, GeneralizedTime otherwise. [Offset]: the same instant written as local time")
    print("# with a zone offset (datetime.astimezone), so the text and the seconds name one instant.")
    print("# /usr/bin/python3 tests/data/asn1prim/gen_vectors.py time")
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
    offset_vectors(epoch)


def offset_vectors(epoch):
    print()
    print("[Offset]")
    for _ in range(40):
        t = rng.randrange(-631152000 + 86400, 2524608000 - 86400)
        minutes = rng.choice([0, rng.randrange(-779, 780)])
        zone = datetime.timezone(datetime.timedelta(minutes=minutes))
        d = (epoch + datetime.timedelta(seconds=t)).astimezone(zone)
        sign = "-" if minutes < 0 else "+"
        text = d.strftime("%y%m%d%H%M%S") + f"{sign}{abs(minutes) // 60:02d}{abs(minutes) % 60:02d}"
        print(f"Seconds = {t}")
        print(f"Utc = {text}")
        print()


{"bitstring": bitstring, "time": time_vectors}[sys.argv[1]]()
