#!/usr/bin/python3
# tests/evp_cipher/tools/gen_pycryptodome.py: writes tests/data/evp_cipher/pycryptodome_pbe.txt
# with pycryptodome (an independent implementation) as the oracle: PBKDF2-HMAC-SHA1 outputs,
# PKCS#5 v1.5 encryptions (PBKDF1 key and IV, then DES-CBC or RC2-CBC with 64 effective bits)
# and traditional PEM encryption (DEK-Info, the MD5 count-1 key derivation).
#   /usr/bin/python3 tests/evp_cipher/tools/gen_pycryptodome.py > tests/data/evp_cipher/pycryptodome_pbe.txt
import Cryptodome
from Cryptodome.Cipher import ARC2, DES
from Cryptodome.Hash import MD2, MD5, SHA1
from Cryptodome.IO import PEM
from Cryptodome.Protocol.KDF import PBKDF1, PBKDF2
from Cryptodome.Util.Padding import pad

out = print
out(f"# Computed by pycryptodome {Cryptodome.__version__} with tests/evp_cipher/tools/gen_pycryptodome.py.")
out("# [PBKDF2]: Cryptodome.Protocol.KDF.PBKDF2 with HMAC-SHA1.")
out("# [PBES1]: PBKDF1 (16 bytes: key = first 8, IV = next 8), then CBC with PKCS#7 padding.")
out("# [PEM]: Cryptodome.IO.PEM.encode with a passphrase (DES-EDE3-CBC, MD5, count 1).")
out("")

def h(b):
    return b.hex()

out("[PBKDF2]")
out("")
for pw, salt, it, n in [(b"password", b"salt", 2, 20), (b"pass\0word", b"sa\0lt", 7, 45),
                        (b"x" * 100, bytes(range(40)), 3, 64), (b"", b"salt", 1, 20),
                        (b"pw", b"", 5, 21), (b"passwordPASSWORDpassword", b"saltSALT", 100, 1)]:
    out(f"Password = {h(pw)}\nSalt = {h(salt)}\nIter = {it}\nDk = {h(PBKDF2(pw, salt, n, count=it, hmac_hash_module=SHA1))}\n")

out("[PBES1]")
out("")
msg = b"PKCS#5 v1.5 password-based encryption, 49 bytes."
for name, hmod, cname in [("PBE-MD5-DES", MD5, "DES"), ("PBE-SHA1-DES", SHA1, "DES"),
                          ("PBE-MD2-DES", MD2, "DES"), ("PBE-MD5-RC2-64", MD5, "RC2"),
                          ("PBE-SHA1-RC2-64", SHA1, "RC2"), ("PBE-MD2-RC2-64", MD2, "RC2")]:
    for pw, salt, it in [(b"secret", bytes.fromhex("78563412efcdab90"), 1),
                         (b"another password", bytes.fromhex("0011223344556677"), 2048)]:
        d = PBKDF1(pw, salt, 16, count=it, hashAlgo=hmod)
        key, iv = d[:8], d[8:16]
        if cname == "DES":
            c = DES.new(key, DES.MODE_CBC, iv)
        else:
            c = ARC2.new(key, ARC2.MODE_CBC, iv, effective_keylen=64)
        ct = c.encrypt(pad(msg, 8))
        out(f"Alg = {name}\nPassword = {h(pw)}\nSalt = {h(salt)}\nIter = {it}\nMsg = {h(msg)}\nCt = {h(ct)}\n")

out("[PEM]")
out("")
for pw, data, seed in [(b"secret", b"hello world, sixteen+", 0), (b"pass phrase", b"x" * 48, 9),
                       (b"a", b"", 200)]:
    text = PEM.encode(data, "TEST", passphrase=pw, randfunc=lambda n, s=seed: bytes((s + i) & 255 for i in range(n)))
    lines = text.splitlines()
    dek = [l for l in lines if l.startswith("DEK-Info:")][0].split(",")[1]
    body = "".join(l for l in lines[3:-1] if l)
    out(f"Password = {h(pw)}\nIv = {dek.lower()}\nData = {h(data)}\nBody = {body}\n")
