#!/usr/bin/python3
# tests/asn1prim/charset_oracle.py: an independent character-set converter for the string
# tests: Python's codecs (utf-8, utf-16-be, utf-32-be, latin-1).
# SPDX-License-Identifier: Apache-2.0
#   charset_oracle.py strings SEED COUNT: random texts, one per line as
#       <utf-8 hex> <utf-16-be hex or -> <utf-32-be hex> <latin-1 hex or ->   ("." for empty)
#   charset_oracle.py bytes SEED COUNT: random byte strings, one per line as
#       <bytes hex> <utf-32-be hex of the strict UTF-8 decoding, or ->
import random
import sys

RANGES = [(0x20, 0x7e), (0x00, 0x1f), (0x80, 0xff), (0x100, 0x7ff), (0x800, 0xd7ff),
          (0xe000, 0xfffd), (0x10000, 0x10ffff)]


def hx(b):
    return b.hex() if b else "."


def enc(s, codec):
    try:
        return hx(s.encode(codec))
    except UnicodeEncodeError:
        return "-"


def strings(rng, count):
    for _ in range(count):
        width = rng.choice([1, 2, 3, 4, 5, 7])
        n = rng.randrange(0, 14)
        s = "".join(chr(rng.randint(*rng.choice(RANGES[:width]))) for _ in range(n))
        bmp = enc(s, "utf-16-be") if all(ord(c) <= 0xffff for c in s) else "-"
        print(hx(s.encode("utf-8")), bmp, hx(s.encode("utf-32-be")), enc(s, "latin-1"))


def utf8ish(rng):
    out = bytearray()
    for _ in range(rng.randrange(0, 8)):
        kind = rng.randrange(12)
        if kind == 0:
            out.append(rng.randrange(256))
        else:
            cp = rng.randint(*rng.choice(RANGES))
            try:
                b = bytearray(chr(cp).encode("utf-8"))
            except UnicodeEncodeError:
                b = bytearray(b"?")
            if kind == 1 and len(b) > 1:
                b = b[:rng.randrange(1, len(b))]  # cut off
            elif kind == 2:
                b[rng.randrange(len(b))] ^= 1 << rng.randrange(8)
            out += b
    return bytes(out)


def byte_strings(rng, count):
    for _ in range(count):
        b = utf8ish(rng)
        try:
            u = hx(b.decode("utf-8").encode("utf-32-be"))
        except UnicodeDecodeError:
            u = "-"
        print(hx(b), u)


rng = random.Random(int(sys.argv[2]))
{"strings": strings, "bytes": byte_strings}[sys.argv[1]](rng, int(sys.argv[3]))
