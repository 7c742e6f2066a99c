#!/usr/bin/python3
# tests/data/objects/gen_oid_vectors.py: writes oid_der.txt, identifier encodings made by an
# independent encoder (pyasn1's DER encoder, Debian's python3-pyasn1) for random and edge arcs.
# SPDX-License-Identifier: Apache-2.0
# Run: /usr/bin/python3 tests/data/objects/gen_oid_vectors.py > tests/data/objects/oid_der.txt
import random

import pyasn1
from pyasn1.codec.der import encoder
from pyasn1.type import univ

rng = random.Random(20071011)


def arc(bits):
    return rng.getrandbits(bits) if bits else 0


def random_oid():
    first = rng.choice([0, 1, 2])
    second = rng.randrange(40) if first < 2 else arc(rng.choice([3, 7, 14, 33, 70]))
    arcs = [first, second]
    for _ in range(rng.randrange(0, 9)):
        arcs.append(arc(rng.choice([0, 3, 7, 8, 14, 21, 28, 31, 32, 33, 35, 56, 63, 64, 65, 100])))
    return arcs


EDGES = [
    [0, 0], [1, 0], [1, 39], [2, 0], [2, 39], [2, 40], [2, 47], [2, 48], [2, 175], [2, 176],
    [1, 2, 127], [1, 2, 128], [1, 2, 16383], [1, 2, 16384], [1, 2, 4294967295],
    [1, 2, 4294967296], [1, 2, 18446744073709551615], [1, 2, 18446744073709551616],
    [2, 18446744073709551535], [2, 18446744073709551536], [1, 2, 840, 113549, 1, 1, 11],
]

print('# Identifier encodings (tag 06, length, content) from pyasn1 %s,' % pyasn1.__version__)
print('# pyasn1.codec.der.encoder.encode(univ.ObjectIdentifier(arcs)),')
print('# made by tests/data/objects/gen_oid_vectors.py (seed 20071011).')
print('# Dotted is text, DER is hex.')
print()
for group, items in (('Edges', EDGES), ('Random', [random_oid() for _ in range(300)])):
    print('[%s]' % group)
    print()
    for arcs in items:
        der = encoder.encode(univ.ObjectIdentifier(arcs))
        print('Dotted = ' + '.'.join(str(a) for a in arcs))
        print('DER = ' + der.hex())
        print()
