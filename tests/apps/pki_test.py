#!/usr/bin/env python3
"""tests/apps/pki_test.py ORVANE: the key, parameter, prime, dump, certificate and verification
commands driven as a user drives them. What they write is read back by independent tools
(certtool, pycryptodome, dumpasn1, Go's crypto/x509 when go is installed), and they read what
those tools make."""
import os
import re
import shutil
import stat
import subprocess

from harness import ORVANE, WORK, check, expect, finish, path, results, run, tool, write

# The independent readers this test leans on; CI installs them, elsewhere their absence skips it.
missing = [t for t in ("certtool", "dumpasn1") if shutil.which(t) is None]
try:
    from Cryptodome.Hash import MD5
    from Cryptodome.PublicKey import DSA, ECC, RSA
    from Cryptodome.Util.asn1 import DerOctetString, DerSequence
    from Cryptodome.Util.number import isPrime
except ImportError:
    missing.append("pycryptodome (python3-pycryptodome)")
if missing:
    print(f"skipped: the key and certificate commands' checks need {', '.join(missing)}")
    raise SystemExit(1 if os.environ.get("CI") else 0)

HERE = os.path.dirname(os.path.abspath(__file__))
PW = {"KEYPASS": "correct horse", "OTHERPASS": "battery staple", "WRONGPASS": "not it"}


def certtool(*args, stdin=b""):
    """certtool's exit status and output (both streams: it reports on either)."""
    r = subprocess.run(["certtool", *args], input=stdin, capture_output=True, cwd=WORK)
    return r.returncode, (r.stdout + r.stderr).decode(errors="replace")


def skip(what):
    print(f"skipped: {what}")
    results["skipped"] += 1


def hex_block(text, title):
    """The number under "title:" in a key printer's text (lines of hex bytes with colons)."""
    m = re.search(rf"^\s*{re.escape(title)}:?\s*\n((?:\s+[0-9a-f:]+\n)+)", text, re.M)
    return int(re.sub(r"[\s:]", "", m.group(1)), 16) if m else None


def pem_body(pem_text):
    import base64
    body = re.search(r"-----BEGIN [^-]+-----\n(.*?)-----END", pem_text, re.S).group(1)
    return base64.b64decode("".join(l for l in body.splitlines() if ":" not in l))


# ---- key new: RSA and DSA keys that certtool and pycryptodome read ----
r = expect("key new rsa", ["key", "new", "rsa", "--bits", "1024", "-o", "rsa.pem"], 0, out=b"")
check("a private key file is made with mode 0600", stat.S_IMODE(os.stat(path("rsa.pem")).st_mode) == 0o600)
write("world.pem", b"")
os.chmod(path("world.pem"), 0o644)
expect("key convert over a world-readable file", ["key", "convert", "rsa.pem", "-o", "world.pem"], 0)
check("the private key written over it is mode 0600", stat.S_IMODE(os.stat(path("world.pem")).st_mode) == 0o600)
rc, info = certtool("-k", "--infile", path("rsa.pem"))
check("certtool reads our RSA key", rc == 0 and "1024 bits" in info, info[:300])
ours = RSA.import_key(open(path("rsa.pem")).read())
check("pycryptodome reads our RSA key and it is consistent", ours.n.bit_length() == 1024 and ours.e == 65537
      and ours.p * ours.q == ours.n and pow(pow(7, ours.e, ours.n), ours.d, ours.n) == 7)
r = expect("key new rsa with the default size", ["key", "new", "rsa"], 0, out="BEGIN RSA PRIVATE KEY")
check("the default RSA key has 2048 bits", RSA.import_key(r.stdout).n.bit_length() == 2048)
expect("key new dsa", ["key", "new", "dsa", "-o", "dsa.pem"], 0)
rc, info = certtool("-k", "--infile", path("dsa.pem"))
check("certtool reads our DSA key", rc == 0 and "DSA" in info, info[:300])
dsa = DSA.import_key(open(path("dsa.pem")).read())
check("pycryptodome reads our DSA key: q divides p-1, y = g^x", (dsa.p - 1) % dsa.q == 0
      and pow(dsa.g, dsa.x, dsa.p) == dsa.y and dsa.q.bit_length() == 160)

# EC keys on named curves: certtool reads them; the private scalar (read here from the DER) gives
# pycryptodome the public point we print and write.
def ec_scalar(der):
    seq = DerSequence().decode(der)
    return int.from_bytes(DerOctetString().decode(seq[1]).payload, "big")


for curve, ours_name, bits in (("P-256", "NIST P-256", 256), ("secp384r1", "NIST P-384", 384), ("P-521", "NIST P-521", 521)):
    expect(f"key new ec {curve}", ["key", "new", "ec", "-c", curve, "-o", f"ec{bits}.pem"], 0)
    rc, info = certtool("-k", "--infile", path(f"ec{bits}.pem"))
    check(f"certtool reads our {curve} key", rc == 0 and "EC/ECDSA" in info, info[:300])
    expect(f"key show of our PEM {curve} key", ["key", "show", f"ec{bits}.pem"], 0, out=rf"^EC private key, {bits} bits")
    r = expect(f"key convert --encrypt --traditional of a {curve} key", ["key", "convert", f"ec{bits}.pem", "--encrypt",
               "aes-256-cbc", "--traditional", "--pass-env", "KEYPASS"], 0, env=PW, out="DEK-Info: AES-256-CBC")
    write("ec_enc.pem", r.stdout)
    rc, info = certtool("-k", "--infile", path("ec_enc.pem"), "--password", PW["KEYPASS"])
    check(f"certtool decrypts our {curve} key", rc == 0 and "EC/ECDSA" in info, info[:200])
    der = run(["key", "new", "ec", "-c", curve, "-f", "der"]).stdout
    write(f"ec{bits}.der", der)
    eck = ECC.construct(curve=ours_name, d=ec_scalar(der))
    size = (bits + 7) // 8
    point = (4 << (16 * size)) | (int(eck.pointQ.x) << (8 * size)) | int(eck.pointQ.y)
    r = expect(f"key show of an EC {curve} key", ["key", "show", f"ec{bits}.der"], 0,
               out=rf"^EC private key, {bits} bits")
    t = r.stdout.decode()
    check(f"key show prints the {curve} private scalar and its point", hex_block(t, "priv") == eck.d
          and hex_block(t, "pub") == point and f"ASN1 OID: {'prime256v1' if bits == 256 else 'secp%dr1' % bits}" in t, t[:300])
    r = expect(f"key public of an EC {curve} key", ["key", "public", f"ec{bits}.der"], 0, out="BEGIN PUBLIC KEY")
    check(f"the {curve} public key is the scalar's point", ECC.import_key(r.stdout).pointQ == eck.pointQ)
    r = expect(f"key convert of an EC {curve} key to PKCS#8", ["key", "convert", "--pkcs8", f"ec{bits}.der"], 0,
               out="BEGIN PRIVATE KEY")
    write("ec.p8", r.stdout)
    rc, info = certtool("-k", "--infile", path("ec.p8"))
    check(f"certtool reads the {curve} PKCS#8 key", rc == 0 and "EC/ECDSA" in info, info[:200])

# ---- key show, key public: the numbers against pycryptodome ----
r = expect("key show of an RSA key", ["key", "show", "rsa.pem"], 0, out=r"^RSA private key, 1024 bits")
text = r.stdout.decode()
check("key show prints the modulus and private exponent", hex_block(text, "modulus") == ours.n
      and hex_block(text, "privateExponent") == ours.d, text[:400])
r = expect("key show reads standard input", ["key", "show"], 0, stdin=open(path("rsa.pem"), "rb").read(),
           out=r"^RSA private key")
r = expect("key public", ["key", "public", "rsa.pem", "-o", "rsa.pub"], 0)
pub = RSA.import_key(open(path("rsa.pub")).read())
check("key public writes the same public key", pub.n == ours.n and not pub.has_private()
      and open(path("rsa.pub")).read().startswith("-----BEGIN PUBLIC KEY-----"))
rc, info = certtool("--pubkey-info", "--infile", path("rsa.pub"))
check("certtool reads our public key", rc == 0 and "RSA" in info, info[:300])
r = expect("key public --format der", ["key", "public", "-f", "der", "dsa.pem"], 0)
check("the DER public key is pycryptodome's DSA key", DSA.import_key(r.stdout).y == dsa.y)
r = expect("key show of a public key", ["key", "show", "rsa.pub"], 0, out=r"^RSA public key, 1024 bits")
check("a public key shows no private part", b"privateExponent" not in r.stdout)
# PKCS#1 RSAPublicKey, which pycryptodome writes on request.
write("rsa1.pub", ours.public_key().export_key(format="PEM", pkcs=1))
expect("key show of a PKCS#1 RSA public key", ["key", "show", "rsa1.pub"], 0, out=r"^RSA public key, 1024 bits")

# ---- key convert: each output form read by pycryptodome and certtool ----
forms = [
    ("traditional DER", ["-f", "der"], lambda b: b[:1] == b"\x30" and RSA.import_key(b).d == ours.d),
    ("PKCS#8 PEM", ["--pkcs8"], lambda b: b.startswith(b"-----BEGIN PRIVATE KEY") and RSA.import_key(b).d == ours.d),
    ("PKCS#8 DER", ["--pkcs8", "-f", "der"], lambda b: RSA.import_key(b).d == ours.d),
    ("traditional PEM", [], lambda b: b.startswith(b"-----BEGIN RSA PRIVATE KEY") and RSA.import_key(b).d == ours.d),
]
for name, opts, ok in forms:
    r = expect(f"key convert to {name}", ["key", "convert", "rsa.pem", *opts], 0)
    check(f"pycryptodome reads the {name} key", r.returncode == 0 and ok(r.stdout), r.stdout[:80])
    write("conv.key", r.stdout)
    if b"BEGIN" in r.stdout:
        rc, info = certtool("-k", "--infile", path("conv.key"))
        check(f"certtool reads the {name} key", rc == 0 and "1024 bits" in info, info[:200])
    back = run(["key", "convert", path("conv.key")])
    check(f"the {name} key converts back to the same PEM", back.stdout == open(path("rsa.pem"), "rb").read())
for cipher in ("aes-128-cbc", "des-ede3-cbc"):
    r = expect(f"key convert --encrypt {cipher} --traditional", ["key", "convert", "rsa.pem", "--encrypt", cipher,
               "--traditional", "--out-pass-env", "KEYPASS"], 0, env=PW, out="DEK-Info: " + cipher.upper())
    check(f"pycryptodome decrypts our {cipher} key", RSA.import_key(r.stdout, passphrase=PW["KEYPASS"]).d == ours.d)
    write("enc.key", r.stdout)
    rc, info = certtool("-k", "--infile", path("enc.key"), "--password", PW["KEYPASS"])
    check(f"certtool decrypts our {cipher} key", rc == 0 and "1024 bits" in info, info[:200])
    expect(f"we decrypt our own {cipher} key", ["key", "convert", "enc.key", "--pass-env", "KEYPASS"], 0, env=PW,
           out=open(path("rsa.pem"), "rb").read())
# Encrypted PKCS#8 (PBES2), the form --encrypt writes by default, in PEM and DER.
for fmt in ("pem", "der"):
    r = expect(f"key convert --encrypt aes-256-cbc to encrypted PKCS#8 {fmt}", ["key", "convert", "rsa.pem", "--encrypt",
               "aes-256-cbc", "-f", fmt, "--out-pass-env", "KEYPASS"], 0, env=PW)
    write(f"p8enc.{fmt}", r.stdout)
    check(f"pycryptodome decrypts our encrypted PKCS#8 {fmt}", RSA.import_key(r.stdout, passphrase=PW["KEYPASS"]).d == ours.d)
    rc, info = certtool("-k", "--infile", path(f"p8enc.{fmt}"), "--password", PW["KEYPASS"], *(["--inder"] if fmt == "der" else []))
    check(f"certtool decrypts our encrypted PKCS#8 {fmt}", rc == 0 and "1024 bits" in info, info[:300])
    expect(f"we decrypt our encrypted PKCS#8 {fmt}", ["key", "convert", f"p8enc.{fmt}", "--pass-env", "KEYPASS"], 0, env=PW,
           out=open(path("rsa.pem"), "rb").read())
    expect(f"a wrong pass phrase for encrypted PKCS#8 {fmt}", ["key", "show", f"p8enc.{fmt}", "--pass-env", "WRONGPASS"], 1,
           env=PW, err="cannot decrypt the private key", no_stdout=True)
r = expect("key new --encrypt", ["key", "new", "ec", "-c", "P-384", "--encrypt", "aes-128-cbc", "--pass-env", "KEYPASS"], 0,
           env=PW, out="^-----BEGIN ENCRYPTED PRIVATE KEY-----")
write("new_enc.pem", r.stdout)
rc, info = certtool("-k", "--infile", path("new_enc.pem"), "--password", PW["KEYPASS"])
check("certtool decrypts the encrypted EC key we made", rc == 0 and "EC/ECDSA" in info, info[:300])
r = run(["dump", "p8enc.pem"])
check("our PKCS#8 encryption is PBES2 with 100000 PBKDF2 iterations", b":PBES2" in r.stdout and b":PBKDF2" in r.stdout
      and b"INTEGER           :0186A0" in r.stdout, r.stdout[:600])
write("py_p8.pem", ours.export_key(passphrase=PW["OTHERPASS"], pkcs=8, protection="PBKDF2WithHMAC-SHA1AndAES128-CBC"))
expect("we decrypt pycryptodome's encrypted PKCS#8", ["key", "convert", "py_p8.pem", "--pass-env", "OTHERPASS"], 0,
       env=PW, out=open(path("rsa.pem"), "rb").read())
tool("certtool", "-k", "--to-p8", "--infile", path("rsa.pem"), "--password", PW["OTHERPASS"], "--outfile", path("ct_p8.pem"))
expect("we decrypt certtool's encrypted PKCS#8", ["key", "convert", "ct_p8.pem", "--pass-env", "OTHERPASS"], 0,
       env=PW, out=open(path("rsa.pem"), "rb").read())
# Keys made by the independent tools.
write("py_enc.pem", ours.export_key(passphrase=PW["OTHERPASS"], pkcs=1))
expect("we decrypt pycryptodome's 3DES key", ["key", "convert", "py_enc.pem", "--pass-env", "OTHERPASS"], 0,
       env=PW, out=open(path("rsa.pem"), "rb").read())
pw_file = write("pass.txt", PW["OTHERPASS"].encode() + b"\n")
expect("the pass phrase from a file", ["key", "show", "py_enc.pem", "--pass-file", pw_file], 0, out=r"^RSA private key")
for kind in ("rsa", "dsa"):
    tool("certtool", "-p", f"--{kind}", "--bits", "1024", "--outfile", path(f"ct_{kind}.pem"))
    r = expect(f"key show of certtool's {kind} key", ["key", "show", f"ct_{kind}.pem"], 0,
               out=rf"^{kind.upper()} private key, 1024 bits")
    pem = re.search(r"-----BEGIN.*-----END[^\n]*\n", open(path(f"ct_{kind}.pem")).read(), re.S).group(0)
    theirs = (RSA if kind == "rsa" else DSA).import_key(pem)
    num = theirs.n if kind == "rsa" else theirs.y
    check(f"the numbers of certtool's {kind} key", hex_block(r.stdout.decode(), "modulus" if kind == "rsa" else "pub") == num)

tool("certtool", "-p", "--ecc", "--curve", "secp384r1", "--outfile", path("ct_ec.pem"))
expect("key show of certtool's EC key", ["key", "show", "ct_ec.pem"], 0, out=r"^EC private key, 384 bits")
theirs = tool("certtool", "--pubkey-info", "--load-privkey", path("ct_ec.pem")).decode()
r = run(["key", "public", "ct_ec.pem"])
check("the public half of certtool's EC key is certtool's", r.returncode == 0
      and pem_body(r.stdout.decode()) == pem_body(theirs[theirs.index("-----BEGIN PUBLIC KEY"):]))

# ---- params, prime ----
r = expect("params dh", ["params", "dh", "--bits", "512", "-o", "dh.pem"], 0, out=b"")
rc, info = certtool("--dh-info", "--infile", path("dh.pem"))
check("certtool reads our DH parameters", rc == 0 and "generator" in info, info[:200])
r = expect("params dh --text --no-encoding", ["params", "dh", "dh.pem", "-t", "-n"], 0,
           out=r"^Diffie-Hellman-Parameters: \(512 bit\)")
p = hex_block(r.stdout.decode(), "prime")
check("the DH prime is a safe prime (pycryptodome)", p and p.bit_length() == 512 and isPrime(p) and isPrime((p - 1) // 2))
expect("params dh --check", ["params", "dh", "dh.pem", "--check", "-n"], 0, out=b"dh parameters are fine\n")
r = expect("params dsa", ["params", "dsa", "-t", "-n"], 0, out=r"^\s*p:")
t = r.stdout.decode()
P, Q, G = (hex_block(t, n) for n in ("p", "q", "g"))
check("DSA parameters: p, q prime, q | p-1, g of order q", isPrime(P) and isPrime(Q) and (P - 1) % Q == 0
      and pow(G, Q, P) == 1 and G > 1, t[:200])
# The named-curve encodings are OIDs (RFC 5480): prime256v1 1.2.840.10045.3.1.7, secp384r1 1.3.132.0.34.
for curve, der in (("P-256", "06082a8648ce3d030107"), ("secp384r1", "06052b81040022")):
    r = expect(f"params ec {curve}", ["params", "ec", "-c", curve, "-f", "der"], 0)
    check(f"the {curve} parameters are its OID", r.stdout.hex() == der, r.stdout.hex())
expect("params ec text", ["params", "ec", "-c", "P-384", "-t", "-n"], 0, out=r"ASN1 OID: secp384r1\nField: prime, 384 bits")
write("bad_dh.pem", b"-----BEGIN DH PARAMETERS-----\n" + tool("base64", stdin=bytes.fromhex(
    "3008020300f1f3020105")) + b"-----END DH PARAMETERS-----\n")  # p = 61939 = 23 * 2693
expect("params dh --check of a composite p", ["params", "dh", "bad_dh.pem", "--check", "-n"], 1, err="p is not prime")
mersenne = 2**127 - 1
cases = [(str(mersenne), True), (str(2**128 + 1), False), ("561", False), ("2", True), ("1", False), ("0", False),
         ("0x" + format(2**89 - 1, "x"), True), (str((2**61 - 1) * (2**31 - 1)), False)]
for number, prime in cases:
    expect(f"prime {number[:12]}", ["prime", number], 0 if prime else 1,
           out=f"{re.escape(number)} is {'prime' if prime else 'not prime'}\n".encode())
for bits, extra in ((64, []), (256, []), (128, ["--safe"])):
    r = expect(f"prime --generate --bits {bits} {' '.join(extra)}", ["prime", "-g", "-b", str(bits), *extra], 0)
    n = int(r.stdout) if r.stdout.strip().isdigit() else 0
    check(f"a {bits}-bit prime{' (safe)' if extra else ''} (pycryptodome)", n.bit_length() == bits and isPrime(n)
          and (not extra or isPrime((n - 1) // 2)), r.stdout)
r = expect("prime --hex", ["prime", "-g", "-b", "80", "-x"], 0, out=r"^[0-9A-F]+\n$")
check("the hex prime is prime", isPrime(int(r.stdout, 16)))

# ---- dump: offsets, depths and lengths against dumpasn1 ----
tool("certtool", "-p", "--rsa", "--bits", "2048", "--outfile", path("ca.key"))
write("ca.tmpl", b'cn = "Orvane Test CA"\norganization = "Orvane Tests"\nca\ncert_signing_key\ncrl_signing_key\n'
      b'serial = 1\nexpiration_days = 365\n')
tool("certtool", "-s", "--load-privkey", path("ca.key"), "--template", path("ca.tmpl"), "--outfile", path("ca.pem"))
write("srv.tmpl", b'cn = "server.example"\ndns_name = "server.example"\ntls_www_server\nencryption_key\n'
      b'signing_key\nserial = 2\nexpiration_days = 30\n')
tool("certtool", "-q", "--load-privkey", path("rsa.pem"), "--template", path("srv.tmpl"), "--outfile", path("srv.csr"))
tool("certtool", "-c", "--load-request", path("srv.csr"), "--load-ca-certificate", path("ca.pem"),
     "--load-ca-privkey", path("ca.key"), "--template", path("srv.tmpl"), "--outfile", path("srv.pem"))
write("crl.tmpl", b"crl_next_update = 30\ncrl_number = 7\n")
tool("certtool", "--generate-crl", "--load-ca-privkey", path("ca.key"), "--load-ca-certificate", path("ca.pem"),
     "--load-certificate", path("srv.pem"), "--template", path("crl.tmpl"), "--outfile", path("crl.pem"))
srv_der = pem_body(open(path("srv.pem")).read())
write("srv.der", srv_der)
want = [(int(o), int(l)) for o, l in re.findall(r"^\s*(\d+)\s+(\d+):", tool("dumpasn1", "-a", path("srv.der")).decode(), re.M)]
for name in ("srv.der", "srv.pem"):
    r = expect(f"dump {name}", ["dump", "-i", name], 0, out=r"^    0:d=0  hl=4 l=")
    got = [(int(o), int(l)) for o, l in re.findall(r"^\s*(\d+):d=\d+\s+hl=\d+ l=\s*(\d+)", r.stdout.decode(), re.M)]
    # dumpasn1 also opens up BIT and OCTET STRINGs that hold DER; ours shows them as one element.
    check(f"dump {name}: every element at dumpasn1's offset with its length", got and set(got) <= set(want)
          and len(got) >= 20, (got[:5], want[:5]))
r = expect("dump --offset into the TBS", ["dump", "--offset", "4", "srv.der"], 0, out=r"^    0:d=0  hl=4 l=")
expect("dump of a truncated DER shows where it broke", ["dump"], 1, stdin=srv_der[:300], out=r"d=0",
       err="not valid DER")

# ---- cert, csr, crl show against certtool ----
_, info = certtool("-i", "--infile", path("srv.pem"))
sha1 = re.search(r"sha1:([0-9a-f]+)", info).group(1)
sha256 = re.search(r"sha256:([0-9a-f]+)", info).group(1)
colons = lambda h: ":".join(h[i:i + 2] for i in range(0, len(h), 2)).upper()  # noqa: E731
r = expect("cert show with fingerprints", ["cert", "show", "srv.pem", "-F", "sha1", "--fingerprint", "SHA256",
           "--subject-hash", "--issuer-hash"], 0, out=r"^Certificate:")
t = r.stdout.decode()
check("the fingerprints are certtool's", f"SHA1 Fingerprint={colons(sha1)}\n" in t
      and f"SHA256 Fingerprint={colons(sha256)}\n" in t, t[-300:])
# The name hash: the first four bytes of MD5 over the DER name, little-endian.
tbs = DerSequence().decode(DerSequence().decode(srv_der)[0])
fields = list(tbs)
off = 1 if fields[0][:1] == b"\xa0" else 0  # [0] version present
issuer, subject = fields[off + 2], fields[off + 4]
nh = lambda der: format(int.from_bytes(MD5.new(der).digest()[:4], "little"), "08x")  # noqa: E731
check("the subject and issuer hashes", f"subject hash: {nh(subject)}\n" in t and f"issuer hash: {nh(issuer)}\n" in t,
      (nh(subject), nh(issuer), t[-80:]))
check("cert show text names the subject and issuer", "Subject: CN=server.example" in t
      and "Issuer: O=Orvane Tests, CN=Orvane Test CA" in t, t[:600])
expect("cert show of DER on standard input, brief", ["cert", "show", "--brief", "-F", "sha1"], 0, stdin=srv_der,
       out=f"SHA1 Fingerprint={colons(sha1)}\n".encode())
_, ca_info = certtool("-i", "--infile", path("ca.pem"))
ca_sha1 = re.search(r"sha1:([0-9a-f]+)", ca_info).group(1)
bundle = open(path("srv.pem"), "rb").read() + open(path("ca.pem"), "rb").read()
expect("cert show of a bundle shows each certificate", ["cert", "show", "--brief", "-F", "sha1"], 0, stdin=bundle,
       out=f"SHA1 Fingerprint={colons(sha1)}\n\nSHA1 Fingerprint={colons(ca_sha1)}\n".encode())
expect("cert show of a bundle cut inside its second certificate", ["cert", "show", "--brief"], 1,
       stdin=bundle[:len(bundle) - 200], err=r"-: damaged or truncated PEM \(certificate 2\)", no_stdout=True)
expect("csr show", ["csr", "show", "srv.csr"], 0, out=r"Certificate Request:[\s\S]*Subject: CN=server.example")
expect("crl show", ["crl", "show", "crl.pem"], 0, out=r"Revocation List[\s\S]*Serial Number: 02")

# ---- csr new, cert new --self-signed, cert sign, crl new: read and verified by certtool and Go ----
go_check = None
if shutil.which("go"):
    genv = dict(os.environ, GO111MODULE="off", GOCACHE=path("gocache"), GOPATH=path("gopath"))
    b = subprocess.run(["go", "build", "-o", path("x509_check"), os.path.join(HERE, "tools", "x509_check.go")],
                       capture_output=True, env=genv)
    go_check = path("x509_check") if b.returncode == 0 else None
    check("the Go checker builds", go_check is not None, b.stderr[-300:])
else:
    skip("Go's crypto/x509 checks: go is not installed")


def go(*args):
    r = subprocess.run([go_check, *args], capture_output=True, cwd=WORK)
    return r.stdout.decode()


expect("key new for our CA", ["key", "new", "rsa", "-o", "oca.key"], 0)
expect("cert new --self-signed", ["cert", "new", "--self-signed", "--key", "oca.key", "--subject",
       "/O=Orvane Tests/CN=Orvane CLI CA", "--days", "3650", "--ext", "basicConstraints = critical,CA:TRUE",
       "--ext", "keyUsage = critical,keyCertSign,cRLSign", "-e", "subjectKeyIdentifier = hash", "-o", "oca.pem"], 0, out=b"")
rc, info = certtool("-i", "--infile", path("oca.pem"))
check("certtool reads our self-signed CA with its extensions", rc == 0 and "Subject: CN=Orvane CLI CA,O=Orvane Tests" in info
      and "Issuer: CN=Orvane CLI CA,O=Orvane Tests" in info and "Version: 3" in info
      and re.search(r"Basic Constraints \(critical\):\s+Certificate Authority \(CA\): TRUE", info)
      and re.search(r"Key Usage \(critical\):\s+Certificate signing.\s+CRL signing.", info), info[:2500])
expect("cert new without extensions is version 1", ["cert", "new", "--self-signed", "--key", "rsa.pem", "--subject", "/CN=v1",
       "-o", "v1.pem"], 0)
rc, info = certtool("-i", "--infile", path("v1.pem"))
check("certtool sees version 1", "Version: 1" in info, info[:200])
rc, info = certtool("--verify", "--load-ca-certificate", path("oca.pem"), "--infile", path("oca.pem"))
check("certtool verifies our self-signed certificate", rc == 0 and "Verified" in info, info[-400:])
write("req.cnf", b"[dn]\nC = NZ\nO = Orvane Tests\n0.OU = Web\n1.OU = Ops\nCN = server.example\n\n"
      b"[req_ext]\nsubjectAltName = @names\n\n[names]\nDNS.1 = server.example\nDNS.2 = www.server.example\n"
      b"IP.1 = 127.0.0.1\n")
expect("csr new with the subject and extensions from sections", ["csr", "new", "--key", "ec256.pem", "--config", "req.cnf",
       "--subject-section", "dn", "--extensions", "req_ext", "-o", "our.csr"], 0, out=b"")
rc, info = certtool("--crq-info", "--infile", path("our.csr"))
check("certtool reads our EC request and the names it asks for", rc == 0
      and "CN=server.example,OU=Ops,OU=Web,O=Orvane Tests,C=NZ" in info and "DNSname: www.server.example" in info
      and "IPAddress: 127.0.0.1" in info, info[:1500])
expect("csr show of our request", ["csr", "show", "our.csr"], 0,
       out=r"Subject: C=NZ, O=Orvane Tests, OU=Web, OU=Ops, CN=server.example")
expect("csr new with an RSA key and a subject with an escaped slash", ["csr", "new", "--key", "rsa.pem", "--digest",
       "sha512", "--subject", "/CN=a\\/b/O=Orvane Tests", "-f", "der", "-o", "rsa.csr"], 0)
rc, info = certtool("--crq-info", "--inder", "--infile", path("rsa.csr"))
check("certtool reads our DER request signed with SHA-512", rc == 0 and "O=Orvane Tests,CN=a/b" in info
      and "RSA-SHA512" in info, info[:900])
if go_check:
    for f in ("our.csr", "rsa.csr"):
        out = go("csr", path(f))
        check(f"Go checks the signature of {f}", out.startswith("csr ok"), out)

expect("cert sign", ["cert", "sign", "--ca", "oca.pem", "--ca-key", "oca.key", "--copy-extensions", "--ext",
       "basicConstraints = CA:FALSE", "--ext", "extendedKeyUsage = serverAuth", "--ext", "authorityKeyIdentifier = keyid",
       "our.csr", "-o", "our.pem"], 0, out=b"")
rc, info = certtool("--verify", "--load-ca-certificate", path("oca.pem"), "--infile", path("our.pem"))
check("certtool verifies the certificate we signed", rc == 0 and "Verified" in info, info[-600:])
write("our_chain.pem", open(path("our.pem"), "rb").read() + open(path("oca.pem"), "rb").read())
rc, info = certtool("--verify-chain", "--infile", path("our_chain.pem"))
check("certtool --verify-chain accepts our chain", rc == 0 and "Verified" in info, info[-600:])
rc, info = certtool("-i", "--infile", path("our.pem"))
serial = re.search(r"Serial Number \(hex\): ([0-9a-f]+)", info)
check("the serial number is 64 random bits, positive", serial and len(serial.group(1)) == 16
      and int(serial.group(1)[0], 16) in range(4, 8), info[:400])
check("the signed certificate is an EC key signed by the RSA CA", "Signature Algorithm: RSA-SHA256" in info
      and "Subject Public Key Algorithm: EC/ECDSA" in info, info[:1500])
check("the signed certificate carries the request's names and our extensions", "DNSname: www.server.example" in info
      and "IPAddress: 127.0.0.1" in info and "TLS WWW Server" in info and "Authority Key Identifier" in info, info[:3000])
if go_check:
    out = go("chain", path("oca.pem"), path("our.pem"), "", "www.server.example")
    check("Go verifies our chain for www.server.example", out.startswith("verified 2"), out)
# certtool's request, signed by our CA with a chosen serial and validity; and a self-signed EC certificate.
expect("cert sign of certtool's request", ["cert", "sign", "--ca", "oca.pem", "--ca-key", "oca.key", "--serial",
       "0x1234", "--days", "10", "-f", "der", "-o", "ct_signed.der", "srv.csr"], 0)
rc, info = certtool("-i", "--inder", "--infile", path("ct_signed.der"))
check("certtool reads the DER certificate with our serial", rc == 0 and "Serial Number (hex): 1234" in info, info[:600])
expect("cert new --self-signed with an EC key", ["cert", "new", "--self-signed", "--key", "ec384.pem", "--subject",
       "/CN=EC self", "--serial", "7", "-o", "ec_self.pem"], 0)
rc, info = certtool("--verify", "--load-ca-certificate", path("ec_self.pem"), "--infile", path("ec_self.pem"))
check("certtool verifies our ECDSA self-signed certificate", rc == 0 and "Verified" in info, info[-400:])

expect("crl new", ["crl", "new", "--ca", "oca.pem", "--ca-key", "oca.key", "--revoke-cert", "our.pem", "--revoke",
       "0x99", "--revoke", "12", "--ext", "authorityKeyIdentifier = keyid", "-o", "our.crl"], 0, out=b"")
rc, info = certtool("--verify-crl", "--load-ca-certificate", path("oca.pem"), "--infile", path("our.crl"))
check("certtool verifies our CRL", rc == 0 and "Verified" in info, info[-400:])
rc, info = certtool("--crl-info", "--infile", path("our.crl"))
check("certtool reads our CRL and its serials", rc == 0 and "Serial Number (hex): 0099" in info
      and "Serial Number (hex): 0c" in info and f"Serial Number (hex): {serial.group(1)}" in info, info[:1200])
if go_check:
    out = go("crl", path("our.crl"), path("oca.pem"))
    check("Go verifies our CRL's signature and reads its serials", out.startswith("crl ok")
          and set(out.split()[2:]) == {str(0x99), "12", str(int(serial.group(1), 16))}, out)
expect("crl show of our CRL", ["crl", "show", "our.crl"], 0, out=r"Serial Number: 99")
sign_bad = [
    ("cert sign with the wrong CA key", ["cert", "sign", "--ca", "oca.pem", "--ca-key", "rsa.pem", "our.csr"],
     r"rsa.pem: not the private key of oca.pem"),
    ("cert sign of a certificate", ["cert", "sign", "--ca", "oca.pem", "--ca-key", "oca.key", "our.pem"],
     r"our.pem: holds a PEM 'CERTIFICATE', not a certificate request"),
    ("a subject without a slash", ["csr", "new", "--key", "rsa.pem", "--subject", "CN=x"], r"write it as /CN=name"),
    ("csr new with a bad subject field", ["csr", "new", "--key", "rsa.pem", "--subject", "/XX=1"],
     r"cannot add 'XX=1' to the subject"),
    ("csr new with a missing section", ["csr", "new", "--key", "rsa.pem", "--config", "req.cnf", "--subject-section", "nope"],
     r"no section \[nope\]"),
    ("an EC key with SHA-256", ["csr", "new", "--key", "ec256.pem", "--subject", "/CN=x", "--digest", "sha256"],
     r"an EC key signs with SHA-1 only"),
    ("crl new with a missing CA", ["crl", "new", "--ca", "nope.pem", "--ca-key", "oca.key"], r"nope.pem: No such file"),
    ("an extension that does not parse", ["cert", "new", "--self-signed", "--key", "rsa.pem", "--subject", "/CN=x", "--ext",
     "basicConstraints = CA:maybe"], r"cannot make the extensions of \[orvane_ext\] \(the --ext lines\)"),
    ("an unknown extension", ["csr", "new", "--key", "rsa.pem", "--subject", "/CN=x", "--ext", "frobnication = 1"],
     r"cannot make the extensions"),
    ("a missing extension section", ["csr", "new", "--key", "rsa.pem", "--subject", "/CN=x", "--config", "req.cnf",
     "--extensions", "nope"], r"no section \[nope\] in the configuration"),
]
bad_csr = bytearray(pem_body(open(path("our.csr")).read()))
bad_csr[-5] ^= 1
write("bad.csr", bytes(bad_csr))
sign_bad.append(("cert sign of a request whose signature fails", ["cert", "sign", "--ca", "oca.pem", "--ca-key", "oca.key",
                 "bad.csr"], r"bad.csr: the request's signature does not verify"))
for name, args, err in sign_bad:
    expect(name, args, 1, err=err, no_stdout=True)
for name, args, err in [
    ("cert new without --self-signed", ["cert", "new", "--key", "rsa.pem", "--subject", "/CN=x"], r"give --self-signed"),
    ("cert sign without --ca", ["cert", "sign", "--ca-key", "oca.key", "our.csr"], r"missing --ca CERT"),
    ("csr new without a key", ["csr", "new", "--subject", "/CN=x"], r"missing --key FILE"),
    ("a bad serial", ["cert", "new", "--self-signed", "--key", "rsa.pem", "--subject", "/CN=x", "--serial", "12ab"],
     r"invalid --serial '12ab'"),
    ("a bad revoked serial", ["crl", "new", "--ca", "oca.pem", "--ca-key", "oca.key", "--revoke", "0x"], r"invalid --revoke '0x'"),
    ("zero days", ["cert", "new", "--self-signed", "--key", "rsa.pem", "--subject", "/CN=x", "--days", "0"],
     r"invalid --days '0'"),
    ("an option of another job", ["crl", "show", "--revoke", "1", "our.crl"], r"option '--revoke' does not apply to 'crl show'"),
]:
    expect(name, args, 2, err=err, no_stdout=True)

# ---- verify: each verdict with its code and text, for our chains and certtool's ----
def subject_of(cert_der):
    f = list(DerSequence().decode(DerSequence().decode(cert_der)[0]))
    return f[(1 if f[0][:1] == b"\xa0" else 0) + 4]


expect("verify our chain", ["verify", "--ca-file", "oca.pem", "our.pem"], 0, out=b"our.pem: OK\n")
expect("verify certtool's chain for a TLS server", ["verify", "-C", "ca.pem", "--purpose", "sslserver", "srv.pem"], 0,
       out=b"srv.pem: OK\n")
os.mkdir(path("hashed"))
shutil.copy(path("oca.pem"), path("hashed/%s.0" % nh(subject_of(pem_body(open(path("oca.pem")).read())))))
# A chain through an intermediate CA of ours, given as untrusted.
expect("key new for an intermediate", ["key", "new", "rsa", "-b", "1024", "-o", "int.key"], 0)
expect("csr new for an intermediate", ["csr", "new", "-k", "int.key", "-s", "/CN=Orvane Intermediate", "-o", "int.csr"], 0)
expect("cert sign of an intermediate CA", ["cert", "sign", "--ca", "oca.pem", "--ca-key", "oca.key", "-e",
       "basicConstraints = critical,CA:TRUE,pathlen:0", "-e", "keyUsage = keyCertSign, cRLSign", "-o", "int.pem", "int.csr"], 0)
expect("cert sign by the intermediate", ["cert", "sign", "--ca", "int.pem", "--ca-key", "int.key", "-e",
       "extendedKeyUsage = clientAuth", "-o", "leaf.pem", "srv.csr"], 0)
write("leaf_chain.pem", open(path("leaf.pem"), "rb").read() + open(path("int.pem"), "rb").read()
      + open(path("oca.pem"), "rb").read())
rc, info = certtool("--verify-chain", "--infile", path("leaf_chain.pem"))
check("certtool verifies our three-certificate chain", rc == 0 and "Verified" in info, info[-500:])
if go_check:
    out = go("chain", path("oca.pem"), path("leaf.pem"), path("int.pem"))
    check("Go verifies our three-certificate chain", out.startswith("verified 3"), out)
verdicts = [
    ("the CA from a hashed directory", ["--ca-dir", "hashed", "our.pem"], 0, r"^our.pem: OK\n$"),
    ("through an untrusted intermediate", ["-C", "oca.pem", "-u", "int.pem", "--purpose", "sslclient", "leaf.pem"], 0,
     r"^leaf.pem: OK\n$"),
    ("without the intermediate", ["-C", "oca.pem", "leaf.pem"], 1,
     r"^leaf.pem: FAILED: error 20 at depth 0 \(/CN=server.example\): unable to get local issuer certificate\n$"),
    ("no trusted CA", ["--ca-file", "ca.pem", "our.pem"], 1, r"^our.pem: FAILED: error 20 at depth 0 .*: unable to get local issuer certificate$"),
    ("expired", ["--ca-file", "oca.pem", "--time", "2032-01-01", "our.pem"], 1, r"error 10 at depth 0 .*: certificate has expired"),
    ("not yet valid", ["--ca-file", "oca.pem", "--time", "2000-01-01T00:00:00Z", "our.pem"], 1,
     r"error 9 at depth \d .*: certificate is not yet valid"),
    ("as of a time in seconds", ["--ca-file", "oca.pem", "--time", str(int(__import__("time").time()) + 86400), "our.pem"], 0,
     r"^our.pem: OK$"),
    ("revoked", ["--ca-file", "oca.pem", "--crl", "our.crl", "our.pem"], 1, r"error 23 at depth 0 .*: certificate revoked"),
    ("no CRL from the issuer", ["--ca-file", "oca.pem", "--crl", "crl.pem", "our.pem"], 1,
     r"error 3 at depth 0 .*: unable to get certificate CRL"),
    ("revoked by certtool's CRL", ["--ca-file", "ca.pem", "--crl", "crl.pem", "srv.pem"], 1, r"error 23 at depth 0"),
    ("the wrong purpose", ["--ca-file", "oca.pem", "--purpose", "sslclient", "our.pem"], 1,
     r"error 26 at depth 0 .*: unsupported certificate purpose"),
    ("an expired chain through an intermediate", ["-C", "oca.pem", "-u", "int.pem", "--time", "2040-01-01", "leaf.pem"], 1,
     r"^leaf.pem: FAILED: error 10 at depth \d"),
    ("one good, one bad", ["--ca-file", "oca.pem", "our.pem", "srv.pem"], 1, r"^our.pem: OK\nsrv.pem: FAILED: error 20"),
]
for name, args, rc, out in verdicts:
    expect(f"verify: {name}", ["verify", *args], rc, out=out)
# certtool's verdicts on the same files agree.
rc, info = certtool("--verify", "--load-ca-certificate", path("ca.pem"), "--infile", path("our.pem"))
check("certtool also rejects our certificate under the wrong CA", rc != 0 and "Verified" not in info.split("output:")[-1][:20], info[-300:])
for name, args, err, code in [
    ("verify with a missing CA file", ["--ca-file", "nope.pem", "our.pem"], r"nope.pem: No such file or directory", 1),
    ("verify with a CA directory that is a file", ["--ca-dir", "oca.pem", "our.pem"], r"oca.pem: not a directory", 1),
    ("verify with a CRL that is a key", ["-C", "oca.pem", "--crl", "rsa.pem", "our.pem"], r"holds a PEM 'RSA PRIVATE KEY', not a CRL", 1),
    ("verify with an unknown purpose", ["--purpose", "frob", "our.pem"], r"unknown purpose 'frob' \(choose from: .*sslserver", 2),
    ("verify with a bad time", ["--time", "yesterday", "our.pem"], r"invalid --time 'yesterday'", 2),
    ("verify without a certificate", ["-C", "oca.pem"], r"give the CERT files to verify", 2),
]:
    expect(name, ["verify", *args], code, err=err, no_stdout=True)
expect("verify of a file that is not a certificate", ["verify", "-C", "oca.pem", "our.crl"], 1,
       err=r"our.crl: holds a PEM 'X509 CRL', not a certificate")

# The session the README shows, line for line.
readme = open(os.path.join(HERE, "..", "..", "README.md")).read()
session = re.search(r"A CA, a server certificate signed by it, and the check:\n\n```sh\n(.*?)```", readme, re.S)
os.mkdir(path("readme"))
ok = session is not None
for line in (session.group(1).splitlines() if session else []):
    line = line.split("   #")[0].replace("orvane ", f"{ORVANE} ")
    r = subprocess.run(line, shell=True, cwd=path("readme"), capture_output=True, timeout=120, start_new_session=True)
    ok = ok and r.returncode == 0
last = r.stdout if session else b""
check("the README's CA session runs and verifies", ok and last == b"server.pem: OK\n", (last, r.stderr[-300:]))

# ---- bad input: a clear message naming the file, exit 1, nothing on standard output ----
write("trunc.pem", open(path("rsa.pem"), "rb").read()[:400])
write("trunc.der", srv_der[:len(srv_der) // 2])
write("garbage", os.urandom(300))
bad = [
    ("wrong pass phrase", ["key", "show", "enc.key", "--pass-env", "WRONGPASS"], r"enc.key: cannot decrypt the private key \(wrong pass phrase\?\)"),
    ("encrypted key without a terminal", ["key", "show", "enc.key"], r"no pass phrase read"),
    ("truncated PEM key", ["key", "show", "trunc.pem"], r"trunc.pem: damaged or truncated PEM key"),
    ("truncated DER certificate", ["cert", "show", "trunc.der"], r"trunc.der: not a certificate in PEM or DER form"),
    ("random bytes as a key", ["key", "convert", "garbage"], r"garbage: not a private key in PEM or DER form"),
    ("a certificate given as a key", ["key", "show", "srv.pem"], r"srv.pem: holds a PEM 'CERTIFICATE', not a key"),
    ("a public key given to convert", ["key", "convert", "rsa.pub"], r"holds a PEM 'PUBLIC KEY', not a private key"),
    ("a key given as a certificate", ["cert", "show", "rsa.pem"], r"holds a PEM 'RSA PRIVATE KEY', not a certificate"),
    ("a CRL given as a request", ["csr", "show", "crl.pem"], r"holds a PEM 'X509 CRL', not a certificate request"),
    ("DH parameters given as DSA", ["params", "dsa", "dh.pem"], r"holds a PEM 'DH PARAMETERS', not DSA parameters"),
    ("a missing file", ["cert", "show", "nope.pem"], r"nope.pem: No such file or directory"),
    ("a directory", ["key", "show", "."], r"Is a directory"),
    ("empty input", ["crl", "show"], r"-: not a CRL in PEM or DER form"),
]
for name, args, err in bad:
    expect(name, args, 1, err=err, env=PW, no_stdout=True)
r = run(["key", "convert", "enc.key", "--pass-env", "WRONGPASS", "-o", "out.key"], env=PW)
check("a failed convert leaves no output file", r.returncode == 1 and not os.path.exists(path("out.key")))

# Damaged files of every kind: each command ends with 0 or 1, never a signal or a hang.
import random
rng = random.Random(30)
seeds = {"cert": srv_der, "key": pem_body(open(path("rsa.pem")).read()), "crl": pem_body(open(path("crl.pem")).read()),
         "csr": pem_body(open(path("srv.csr")).read()), "params": pem_body(open(path("dh.pem")).read())}
crashes = []
for i in range(150):
    kind = rng.choice(sorted(seeds))
    blob = bytearray(seeds[kind])
    for _ in range(rng.randint(1, 8)):
        blob[rng.randrange(len(blob))] = rng.randrange(256)
    if rng.random() < 0.3:
        blob = blob[:rng.randrange(len(blob))]
    args = {"cert": ["cert", "show"], "key": ["key", "show"], "crl": ["crl", "show"], "csr": ["csr", "show"],
            "params": ["params", "dh", "-", "-t", "--check"]}[kind]
    for cmd in (args, ["dump"]):
        r = run(cmd, stdin=bytes(blob))
        if r.returncode not in (0, 1):
            crashes.append((cmd, r.returncode, bytes(blob).hex()[:80]))
check("damaged input never crashes a command", not crashes, crashes[:3])

# ---- usage errors: exit 2, before any work ----
usage = [
    ("key without a job", ["key"], r"say what to do: new, show, public or convert"),
    ("key with an unknown job", ["key", "make"], r"unknown job 'make'"),
    ("key new of an unknown kind", ["key", "new", "elgamal"], r"unknown kind of key 'elgamal' \(choose from: rsa, dsa, ec\)"),
    ("key new without a kind", ["key", "new"], r"say which kind of key"),
    ("too few bits", ["key", "new", "rsa", "-b", "512"], r"invalid --bits '512' \(a number from 1024 to 16384\)"),
    ("bits not a number", ["key", "new", "dsa", "--bits=1k"], r"invalid --bits '1k'"),
    ("an unknown curve", ["key", "new", "ec", "--curve", "P-999"], r"unknown curve 'P-999' \(choose from: .*secp384r1"),
    ("bits for an EC key", ["key", "new", "ec", "-b", "256"], r"takes --curve, not --bits"),
    ("an option of another job", ["key", "show", "--bits", "1024", "rsa.pem"], r"option '--bits' does not apply to 'key show'"),
    ("an unknown cipher", ["key", "convert", "--encrypt", "rot13", "rsa.pem"], r"unknown cipher 'rot13'"),
    ("a stream cipher for a key", ["key", "convert", "--encrypt", "rc4", "rsa.pem"], r"cannot encrypt a key"),
    ("traditional DER encrypted", ["key", "convert", "--encrypt", "aes-128-cbc", "--traditional", "-f", "der", "rsa.pem"],
     r"traditional DER key cannot be encrypted"),
    ("traditional without encrypt", ["key", "convert", "--traditional", "rsa.pem"], r"give --encrypt CIPHER too"),
    ("an unknown format", ["key", "public", "-f", "p12", "rsa.pem"], r"unknown format 'p12' \(choose from: pem, der\)"),
    ("two input files", ["key", "show", "rsa.pem", "dsa.pem"], r"reads one file, got 'dsa.pem' too"),
    ("an unset pass variable", ["key", "show", "--pass-env", "ORVANE_UNSET", "rsa.pem"], r"'ORVANE_UNSET' is not set"),
    ("params of an unknown kind", ["params", "rsa"], r"unknown kind of parameters 'rsa'"),
    ("params with bits and a file", ["params", "dh", "-b", "512", "dh.pem"], r"not with a FILE"),
    ("a bad DH generator", ["params", "dh", "-g", "3"], r"invalid --generator '3' \(2 or 5\)"),
    ("prime of a word", ["prime", "twelve"], r"invalid number 'twelve'"),
    ("prime --generate without bits", ["prime", "-g"], r"--generate needs --bits N"),
    ("prime --safe without generate", ["prime", "--safe", "7"], r"go with --generate"),
    ("cert show of an unknown digest", ["cert", "show", "-F", "sha3", "srv.pem"], r"unknown digest 'sha3' \(choose from: .*sha256"),
    ("cert with an unknown job", ["cert", "frob"], r"unknown job 'frob' \(choose from: new, sign, show\)"),
    ("dump past the end", ["dump", "--offset", "99999", "srv.der"], r"--offset 99999 is past the end"),
]
for name, args, err in usage:
    expect(name, args, 2, err=err, env=PW, no_stdout=True)

# ---- help, and progress on a terminal ----
for c in ("key", "params", "prime", "dump", "cert", "csr", "crl", "verify"):
    expect(f"{c} --help", [c, "--help"], 0, out=rf"^usage: orvane {c} ", err=b"")
top = run(["--help"]).stdout.decode()
check("orvane --help lists the new commands", all(re.search(rf"^  {c} ", top, re.M) for c in ("key", "params", "dump", "cert")))
r = expect("no progress when standard error is not a terminal", ["prime", "-g", "-b", "256"], 0, err=b"")
master, slave = os.openpty()
r = subprocess.run([ORVANE, "key", "new", "rsa", "-b", "1024"], stdout=subprocess.PIPE, stderr=slave, timeout=120, cwd=WORK)
os.close(slave)
progress = b""
try:
    while chunk := os.read(master, 4096):
        progress += chunk
except OSError:  # EIO once the program is gone and all is read
    pass
os.close(master)
check("key new shows the prime search on a terminal", r.returncode == 0 and re.search(rb"\.+\++", progress)
      and r.stdout.startswith(b"-----BEGIN RSA PRIVATE KEY-----") and b"." not in r.stdout.split(b"\n")[0],
      (progress[:100], r.stdout[:60]))

raise SystemExit(finish())
