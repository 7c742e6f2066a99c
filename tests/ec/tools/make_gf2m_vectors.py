#!/usr/bin/env python3
"""tests/ec/tools/make_gf2m_vectors.py: GF(2^m) vectors from a small reference (polynomials as
Python integers) for every reduction polynomial of the built-in binary curves:
  python3 make_gf2m_vectors.py > ../../data/ec/gf2m.txt"""
import random


def polys():
    out, kind = set(), None
    for line in open("../../data/ec/curves.txt"):
        if line.startswith("Field = "):
            kind = line.split()[-1]
        elif line.startswith("P = ") and kind == "B":
            out.add(int(line.split()[-1], 16))
    return sorted(out)


def mod(a, p):
    m = p.bit_length() - 1
    while a.bit_length() - 1 >= m:
        a ^= p << (a.bit_length() - 1 - m)
    return a


def mul(a, b, p):
    r = 0
    while b:
        if b & 1:
            r ^= a
        a <<= 1
        b >>= 1
    return mod(r, p)


def power(a, e, p):
    r = 1
    a = mod(a, p)
    while e:
        if e & 1:
            r = mul(r, a, p)
        a = mul(a, a, p)
        e >>= 1
    return mod(r, p)


def inv(a, p):
    m = p.bit_length() - 1
    return power(a, (1 << m) - 2, p)


def solve_quad(a, p):
    # Brute force through the half-trace for odd m; for even m, the trace test then a linear
    # solve over GF(2) (Gaussian elimination on z -> z^2 + z).
    m = p.bit_length() - 1
    cols = [mul(1 << i, 1 << i, p) ^ (1 << i) for i in range(m)]
    # Solve sum z_i cols[i] = a.
    rows = [(cols[i], 1 << i) for i in range(m)]
    basis = {}
    for v, comb in rows:
        while v:
            top = v.bit_length() - 1
            if top not in basis:
                basis[top] = (v, comb)
                break
            bv, bc = basis[top]
            v ^= bv
            comb ^= bc
    v, comb = a, 0
    while v:
        top = v.bit_length() - 1
        if top not in basis:
            return None
        bv, bc = basis[top]
        v ^= bv
        comb ^= bc
    return comb  # one root; the other is comb ^ 1


def main():
    rnd = random.Random(20270101)
    print("# tests/data/ec/gf2m.txt: GF(2^m) products, squares, inverses, quotients, powers, square")
    print("# roots and quadratic solutions for every reduction polynomial of the built-in binary")
    print("# curves, from the Python reference tests/ec/tools/make_gf2m_vectors.py.")
    for p in polys():
        m = p.bit_length() - 1
        print(f"\n[{p:X}]")
        for i in range(4):
            a = rnd.getrandbits(m + 40) if i == 0 else rnd.getrandbits(m)
            b = rnd.getrandbits(m) | 1
            e = rnd.getrandbits(rnd.choice([8, 64, m]))
            am, bm = mod(a, p), mod(b, p)
            q = mul(am, inv(bm, p), p)
            sq = power(am, 1 << (m - 1), p)
            z = solve_quad(am, p)
            print(f"\nA = {a:X}\nB = {b:X}\nE = {e:X}\nMod = {am:X}\nMul = {mul(am, bm, p):X}\n"
                  f"Sqr = {mul(am, am, p):X}\nInv = {inv(bm, p):X}\nDiv = {q:X}\nExp = {power(am, e, p):X}\n"
                  f"Sqrt = {sq:X}")
            print(f"Quad = {z:X}" if z is not None else "Quad = none")


main()
