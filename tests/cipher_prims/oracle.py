#!/usr/bin/python3
# tests/cipher_prims/oracle.py: encryption oracle over pycryptodome (Cryptodome), an independent
# implementation, for differential tests of the cipher primitives.
# Each input line: ALG MODE KEY IV DATA [PARAM] (hex fields, "-" for none); each output line:
# the ciphertext in hex. ALG: aes des des3 rc2 rc4 bf cast. MODE: ecb cbc cfb8 cfb ofb ctr ige
# bige (IGE forms are built here from raw AES blocks). PARAM: RC2 effective key bits.
import sys
from Cryptodome.Cipher import AES, DES, DES3, ARC2, ARC4, Blowfish, CAST


def xor(a, b):
    return bytes(x ^ y for x, y in zip(a, b))


def ige(ecb, data, iv):
    c_prev, p_prev, out = iv[:16], iv[16:32], b""
    for i in range(0, len(data), 16):
        p = data[i:i + 16]
        c = xor(ecb.encrypt(xor(p, c_prev)), p_prev)
        out += c
        c_prev, p_prev = c, p
    return out


def bi_ige(ecb, data, iv):
    fwd = ige(ecb, data, iv[:32])
    blocks = [fwd[i:i + 16] for i in range(0, len(fwd), 16)][::-1]
    back = ige(ecb, b"".join(blocks), iv[32:64])
    return b"".join([back[i:i + 16] for i in range(0, len(back), 16)][::-1])


def make(alg, mode, key, iv, param):
    mods = {"aes": AES, "des": DES, "des3": DES3, "rc2": ARC2, "bf": Blowfish, "cast": CAST}
    m = mods[alg]
    extra = {"effective_keylen": param} if alg == "rc2" else {}
    if mode == "ecb":
        return m.new(key, m.MODE_ECB, **extra)
    if mode == "cbc":
        return m.new(key, m.MODE_CBC, iv=iv, **extra)
    if mode == "cfb8":
        return m.new(key, m.MODE_CFB, iv=iv, segment_size=8, **extra)
    if mode == "cfb":
        return m.new(key, m.MODE_CFB, iv=iv, segment_size=8 * m.block_size, **extra)
    if mode == "ofb":
        return m.new(key, m.MODE_OFB, iv=iv, **extra)
    if mode == "ctr":
        return m.new(key, m.MODE_CTR, nonce=b"", initial_value=iv, **extra)
    raise ValueError(mode)


def main():
    for line in sys.stdin:
        f = line.split()
        if not f:
            continue
        alg, mode = f[0], f[1]
        key, iv, data = (bytes.fromhex(x) if x != "-" else b"" for x in f[2:5])
        param = int(f[5]) if len(f) > 5 else 0
        if alg == "rc4":
            out = ARC4.new(key).encrypt(data)  # keys of 5 to 256 bytes
        elif mode in ("ige", "bige"):
            ecb = AES.new(key, AES.MODE_ECB)
            out = ige(ecb, data, iv) if mode == "ige" else bi_ige(ecb, data, iv)
        else:
            out = make(alg, mode, key, iv, param).encrypt(data)
        print(out.hex())


if __name__ == "__main__":
    main()
