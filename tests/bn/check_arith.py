#!/usr/bin/env python3
# tests/bn/check_arith.py FILE: checks the bignum results written by tests/bn/oracle_test.cpp
# against Python integers. Each line is an operation name followed by signed hexadecimal
# operands and the library's results; prints one line per mismatch and "checked N" at the end.
import sys


def num(s):
    return -int(s[1:], 16) if s.startswith('-') else int(s, 16)


def tdiv(a, b):
    q = abs(a) // abs(b)
    if (a < 0) != (b < 0):
        q = -q
    return q, a - q * b


def expected(op, v):
    if op == 'mul':
        return [v[0] * v[1]]
    if op == 'sqr':
        return [v[0] * v[0]]
    if op == 'div':
        return list(tdiv(v[0], v[1]))
    if op == 'exp':
        return [pow(v[0], v[1], v[2])]
    if op == 'exp2':
        return [pow(v[0], v[1], v[4]) * pow(v[2], v[3], v[4]) % v[4]]
    if op == 'montmul':  # a * b / R mod m with R = 2^(32 * words of m)
        a, b, m = v
        r = 1 << (32 * ((m.bit_length() + 31) // 32))
        return [a * b * pow(r, -1, m) % m]
    raise ValueError(op)


ARITY = {'mul': 2, 'sqr': 1, 'div': 2, 'exp': 3, 'exp2': 5, 'montmul': 3}
bad = 0
count = 0
with open(sys.argv[1]) as f:
    for lineno, line in enumerate(f, 1):
        parts = line.split()
        if not parts:
            continue
        op = parts[0]
        vals = [num(x) for x in parts[1:]]
        k = ARITY[op]
        want = expected(op, vals[:k])
        got = vals[k:]
        count += 1
        if want != got:
            bad += 1
            if bad <= 20:
                print('mismatch line %d: %s on %s' % (lineno, op, ' '.join(parts[1:k + 1])[:200]))
print('checked %d' % count)
sys.exit(1 if bad else 0)
