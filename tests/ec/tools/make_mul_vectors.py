#!/usr/bin/env python3
"""tests/ec/tools/make_mul_vectors.py: k G on every built-in curve, computed by pari-gp (ellmul
over F_p, and over F_2^m through ffgen), for random k below the order and k = order - 1:
  python3 make_mul_vectors.py > ../../data/ec/mul.txt"""
import random
import subprocess


def curves():
    cur = {}
    for line in open("../../data/ec/curves.txt"):
        line = line.strip()
        if line.startswith("["):
            if cur:
                yield cur
            cur = {"name": line[1:-1]}
        elif " = " in line:
            k, v = line.split(" = ")
            cur[k] = v
    if cur:
        yield cur


def main():
    rnd = random.Random(4242)
    print("# tests/data/ec/mul.txt: k G on the built-in curves from pari-gp ellmul, made by")
    print("# tests/ec/tools/make_mul_vectors.py.")
    for c in curves():
        n = int(c["Order"], 16)
        ks = [rnd.randrange(1, n), rnd.randrange(1, n), n - 1]
        if c["Field"] == "P":
            head = (f"p=0x{c['P']};E=ellinit([0,0,0,0x{c['A']},0x{c['B']}],Mod(1,p));"
                    f"G=[Mod(0x{c['X']},p),Mod(0x{c['Y']},p)];\nv(z)=lift(z);\n")
        else:
            head = (f"T=Pol(binary(0x{c['P']}))*Mod(1,2);w=ffgen(T,'w);\n"
                    "el(v)=subst(Pol(binary(v)),'x,w)+0*w;\n"
                    "v(z)=subst(lift(z.pol),'w,2);\n"
                    f"E=ellinit([1,el(0x{c['A']}),0,0,el(0x{c['B']})],w);G=[el(0x{c['X']}),el(0x{c['Y']})];\n")
        body = "".join(f"R=ellmul(E,G,{k});print(v(R[1]));print(v(R[2]));\n" for k in ks)
        out = subprocess.run(["gp", "-q", "-f"], input=head + body, capture_output=True, text=True,
                             check=True).stdout.split()
        print(f"\n[{c['name']}]")
        for i, k in enumerate(ks):
            print(f"\nK = {k:X}\nX = {int(out[2 * i]):X}\nY = {int(out[2 * i + 1]):X}")


main()
