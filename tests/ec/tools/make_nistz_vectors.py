#!/usr/bin/env python3
# tests/ec/tools/make_nistz_vectors.py: writes tests/data/ec/nist_mul.txt, k Q and u G + v Q on
# P-256, P-384 and P-521 computed by pycryptodome (Cryptodome.PublicKey.ECC), for edge and
# random scalars: 0, 1, 2, n - 1, n, n + 1, 2^bits - 1 (above n), powers of two, random.
# Run from the tree's root: /usr/bin/python3 tests/ec/tools/make_nistz_vectors.py
import random

from Cryptodome.PublicKey import ECC

CURVES = [("prime256v1", "P-256", 256), ("secp384r1", "P-384", 384), ("secp521r1", "P-521", 521)]


def hexs(v):
    return "%X" % v


def main():
    rnd = random.Random(0x6e6973747a)
    out = ["# tests/data/ec/nist_mul.txt: k Q and u G + v Q from pycryptodome's ECC module,",
           "# made by tests/ec/tools/make_nistz_vectors.py. X = Y = 0 marks the point at infinity."]
    for name, pname, bits in CURVES:
        c = ECC._curves[pname]
        n, G = c.order, ECC.EccPoint(c.Gx, c.Gy, pname)
        Q = G * rnd.randrange(1, n)
        out += ["", "[%s]" % name]
        ks = [0, 1, 2, 3, 15, 16, 17, n - 1, n - 2, n, n + 1, 2 ** bits - 1, 2 ** (bits - 1),
              (n - 1) // 2, 2 ** 64 - 1, 2 ** 64]
        ks += [rnd.randrange(n) for _ in range(6)] + [rnd.getrandbits(bits) for _ in range(2)]
        for k in ks:
            R = Q * k
            x, y = (0, 0) if R.is_point_at_infinity() else (int(R.x), int(R.y))
            out += ["", "K = " + hexs(k), "QX = " + hexs(int(Q.x)), "QY = " + hexs(int(Q.y)),
                    "X = " + hexs(x), "Y = " + hexs(y)]
        pairs = [(0, 1), (1, 0), (1, 1), (n - 1, 1), (1, n - 1), (0, 0), (n, n)]
        pairs += [(rnd.randrange(n), rnd.randrange(n)) for _ in range(5)]
        # Q = G: u G + v G, the doubling inside the sum.
        for u, v in pairs:
            for P, tag in ((Q, "Q"), (G, "G")):
                R = G * u + P * v
                x, y = (0, 0) if R.is_point_at_infinity() else (int(R.x), int(R.y))
                out += ["", "U = " + hexs(u), "V = " + hexs(v), "QX = " + hexs(int(P.x)),
                        "QY = " + hexs(int(P.y)), "X = " + hexs(x), "Y = " + hexs(y)]
    open("tests/data/ec/nist_mul.txt", "w").write("\n".join(out) + "\n")


main()
