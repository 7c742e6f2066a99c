#!/usr/bin/env python3
# tests/bn/check_arith.py FILE: checks the bignum results written by tests/bn/oracle_test.cpp
# against Python integers. Each line is an operation name followed by signed hexadecimal
# operands and the library's results; prints one line per mismatch and "checked N" at the end.
import random
import sys


def probable_prime(n, rounds=40):
    if n < 2 or n % 2 == 0:
        return n == 2
    d, k = n - 1, 0
    while d % 2 == 0:
        d, k = d // 2, k + 1
    rnd = random.Random(n)
    for _ in range(rounds):
        x = pow(rnd.randrange(2, n - 1), d, n)
        if x in (1, n - 1):
            continue
        for _ in range(k - 1):
            x = x * x % n
            if x == n - 1:
                break
        else:
            return False
    return True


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
    if op == 'prime':  # a generated prime: bits, safe; expect 1 when it is one of that length
        p, bits, safe = v
        ok = p.bit_length() == bits and p >> (bits - 2) == 3 and probable_prime(p)
        return [1 if ok and (not safe or probable_prime(p // 2)) else 0]
    raise ValueError(op)


ARITY = {'mul': 2, 'sqr': 1, 'div': 2, 'exp': 3, 'exp2': 5, 'montmul': 3, 'prime': 3}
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
