#!/usr/bin/env python3
"""tests/apps/cli_test.py ORVANE: drives the orvane program as a user would (arguments, pipes,
exit codes, standard output and error) through a table of cases. Expected digests and base64
come from coreutils; the encrypted-file layout is checked against pycryptodome."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

from harness import ORVANE, WORK, check, expect, finish, path, results, run, tool, write

# ---- fixtures: empty, one block edge, larger than the read buffer, and awkward names ----
data = {"empty": b"", "abc": b"abc", "block": bytes(range(256)) * 4 + b"x",
        "big": os.urandom(200_000)}
files = {k: write(k, v) for k, v in data.items()}
dash_file = write("-x", b"dash name\n")
os.mkdir(path("dir"))

# ---- hash: every digest coreutils also has, files and standard input ----
for algo, sumtool in (("md5", "md5sum"), ("sha1", "sha1sum"), ("sha224", "sha224sum"),
                      ("sha256", "sha256sum"), ("sha384", "sha384sum"), ("sha512", "sha512sum")):
    names = [files[k] for k in data]
    expect(f"hash {algo} files", ["hash", "-a", algo, *names], 0, out=tool(sumtool, *names))
    expect(f"hash {algo} stdin", ["hash", "--algorithm", algo.upper()], 0, stdin=data["big"],
           out=tool(sumtool, stdin=data["big"]))
expect("hash default is sha256, '-' is stdin", ["hash", "-"], 0, stdin=b"abc",
       out=tool("sha256sum", "-", stdin=b"abc"))
expect("hash '--' ends options", ["hash", "--", "-x"], 0, out=tool("sha256sum", "--", "-x"))

# --check reads sha256sum's lists, and sha256sum -c reads ours.
listing = tool("sha256sum", "abc", "block", "big")
write("good.list", listing)
expect("check a sha256sum list", ["hash", "-c", "good.list"], 0, out=b"abc: OK\nblock: OK\nbig: OK\n")
ours = run(["hash", "abc", "block"]).stdout
write("ours.list", ours)
check("sha256sum -c reads our list",
      subprocess.run(["sha256sum", "-c", "ours.list"], cwd=WORK, capture_output=True).returncode == 0)
write("bad.list", listing.replace(b"  abc", b"  big", 1))
expect("check reports a mismatch", ["hash", "--check", "bad.list"], 1, out="^big: FAILED$",
       err="1 computed checksum did NOT match")
expect("check --quiet prints only failures", ["hash", "-cq", "bad.list"], 1, out=b"big: FAILED\n")
write("missing.list", b"0" * 64 + b"  no-such-file\n")
expect("check a missing file", ["hash", "-c", "missing.list"], 1, out="no-such-file: FAILED open",
       err="No such file or directory")
write("garbage.list", b"not a checksum line\n")
expect("check a list with no valid line", ["hash", "-c", "garbage.list"], 1,
       err="no properly formatted")
expect("check with the wrong digest length", ["hash", "-a", "md5", "-c", "good.list"], 1,
       err="no properly formatted")

# ---- usage errors: exit 2, nothing on stdout, the offending text and the choices named ----
usage_cases = [
    ("unknown long option", ["hash", "--bogus"], r"unknown option '--bogus'.*--algorithm"),
    ("unknown short option", ["hash", "-Z", "abc"], r"unknown option '-Z'.*-a/--algorithm"),
    ("unknown option after operands", ["hash", "abc", "block", "--bogus=1"], r"unknown option '--bogus=1'"),
    ("unknown letter in a group", ["hash", "-cZ", "abc"], r"unknown option '-Z'"),
    ("missing value after operands", ["hash", "abc", "--algorithm"], r"option '--algorithm' needs a value"),
    ("missing value", ["hash", "-a"], r"option '-a' needs a value"),
    ("unknown digest", ["hash", "-a", "sha3", "abc"], r"unknown digest 'sha3' \(choose from: .*sha256"),
    ("unknown cipher", ["encrypt", "-c", "rot13", "abc"], r"unknown cipher 'rot13' \(choose from: .*aes-128-cbc"),
    ("bad iteration count", ["encrypt", "-i", "12x", "abc"], r"invalid iteration count '12x'"),
    ("zero iterations", ["decrypt", "--iter=0", "abc"], r"invalid iteration count '0'"),
    ("unset pass variable", ["encrypt", "-e", "ORVANE_TEST_UNSET"], r"'ORVANE_TEST_UNSET' is not set"),
    ("two pass sources", ["encrypt", "-e", "HOME", "-p", "abc"], r"at most one of --pass-file and --pass-env"),
    ("random without a count", ["random"], r"missing the byte count"),
    ("random bad count", ["random", "12q"], r"invalid byte count '12q'"),
    ("random negative count", ["random", "--", "-5"], r"invalid byte count '-5'"),
    ("random hex and base64", ["random", "-x", "-a", "4"], r"at most one of --hex and --base64"),
    ("error bad code", ["error", "xyz"], r"invalid error code 'xyz'"),
    ("error code too long", ["error", "123456789"], r"invalid error code '123456789'"),
    ("error without code", ["error"], r"missing the error code"),
    ("list unknown kind", ["list", "keys"], r"cannot list 'keys' \(choose from: digests, ciphers\)"),
    ("speed unknown algorithm", ["speed", "sha3"], r"unknown algorithm 'sha3' \(choose from: md5"),
    ("speed bad duration", ["speed", "-s", "-1"], r"invalid duration '-1'"),
    ("base64 two files", ["base64", "abc", "big"], r"one input file at most"),
]
for name, args, err in usage_cases:
    expect(name, args, 2, err=err, no_stdout=True)
r = run(["frobnicate"])
check("unknown command", r.returncode == 2 and b"unknown command 'frobnicate'" in r.stderr
      and b"hash" in r.stderr and not r.stdout, r.stderr)
check("no command: usage on stderr, exit 2", run([]).returncode == 2)

# ---- help and version: stdout, exit 0, for every command ----
commands = ["base64", "decrypt", "demo", "encrypt", "error", "hash", "list", "random", "speed", "version"]
top = run(["--help"])
check("orvane --help lists every command",
      top.returncode == 0 and all(re.search(rf"^  {c} ", top.stdout.decode(), re.M) for c in commands),
      top.stdout)
for c in commands:
    expect(f"{c} --help", [c, "--help"], 0, out=rf"^usage: orvane {c} ", err=b"")
    expect(f"{c} -h", [c, "-h"], 0, out=rf"^usage: orvane {c} ")
expect("--version", ["--version"], 0, out=r"^Orvane 0\.9\.8")
expect("hash --version", ["hash", "--version"], 0, out=r"Orvane 0\.9\.8")
expect("version", ["version"], 0, out=r"^Orvane 0\.9\.8f 11 Oct 2007\n$")

# ---- I/O errors: the system's reason, exit 1 ----
expect("a directory is an error", ["hash", "dir"], 1, err="dir: Is a directory")
expect("a missing file is an error, the others still hashed", ["hash", "nope", "abc"], 1,
       out=tool("sha256sum", "abc"), err="nope: No such file or directory")
expect("base64 of a directory", ["base64", "dir"], 1, err="Is a directory")
for args in (["random", "100"], ["hash", "abc"], ["list", "ciphers"], ["hash", "--help"],
             ["base64", "big"]):
    with open("/dev/full", "wb") as full:
        r = run(args, stdout=full)
    check(f"write failure: orvane {' '.join(args)} > /dev/full",
          r.returncode == 1 and b"No space left on device" in r.stderr, r)

# ---- random ----
for n in (0, 1, 4095, 4097, 100_000):
    r = run(["random", str(n)])
    check(f"random {n} bytes", r.returncode == 0 and len(r.stdout) == n, len(r.stdout))
r = run(["random", "-x", "16"])
check("random --hex", r.returncode == 0 and re.fullmatch(rb"[0-9a-f]{32}\n", r.stdout), r.stdout)
r = run(["random", "--base64", "1K"])
check("random --base64 1K", r.returncode == 0 and len(tool("base64", "-d", stdin=r.stdout)) == 1024)
check("two random runs differ", run(["random", "32"]).stdout != run(["random", "32"]).stdout)

# ---- base64 against coreutils, both directions ----
for k in data:
    enc = run(["base64", files[k]])
    check(f"base64 {k} decodes with coreutils", enc.returncode == 0
          and tool("base64", "-d", stdin=enc.stdout) == data[k])
    expect(f"base64 -d of coreutils output ({k})", ["base64", "-d"], 0,
           stdin=tool("base64", files[k]), out=data[k])
expect("base64 -d rejects garbage", ["base64", "-d"], 1, stdin=b"@@@@not base64@@@@\n",
       err="invalid base64")

# ---- encrypt / decrypt ----
pw_env = {"ORVANE_TEST_PASS": "correct horse battery staple"}
pw_file = write("pass.txt", b"correct horse battery staple\nsecond line ignored\n")
for cipher in ("aes-256-cbc", "aes-128-cfb", "des-ede3-cbc", "bf-cbc", "rc4"):
    for k in ("empty", "block", "big"):
        enc = run(["encrypt", "-c", cipher, "-e", "ORVANE_TEST_PASS", "-i", "1000", files[k]], env=pw_env)
        dec = run(["decrypt", "-c", cipher, "-p", pw_file, "-i", "1000"], stdin=enc.stdout)
        check(f"encrypt/decrypt {cipher} {k}", enc.returncode == 0 and dec.returncode == 0
              and enc.stdout[:8] == b"Salted__" and dec.stdout == data[k], (enc.stderr, dec.stderr))
enc_a = run(["encrypt", "-a", "-e", "ORVANE_TEST_PASS", "-o", "big.enc", files["big"]], env=pw_env)
check("encrypt -a -o writes base64 to the file", enc_a.returncode == 0 and not enc_a.stdout
      and tool("base64", "-d", path("big.enc"))[:8] == b"Salted__")
expect("decrypt -a of a file", ["decrypt", "-a", "-e", "ORVANE_TEST_PASS", "big.enc"], 0,
       env=pw_env, out=data["big"])
expect("decrypt with the wrong pass phrase", ["decrypt", "-a", "-e", "ORVANE_TEST_PASS", "-o", "out",
       "big.enc"], 1, env={"ORVANE_TEST_PASS": "wrong"}, err=r"bad decrypt[\s\S]*digital envelope routines")
check("a failed decrypt leaves no output file", not os.path.exists(path("out")))
expect("decrypt of a file that is not ours", ["decrypt", "-e", "ORVANE_TEST_PASS", files["block"]], 1,
       env=pw_env, err="no \"Salted__\" header")
expect("decrypt of a truncated header", ["decrypt", "-e", "ORVANE_TEST_PASS"], 1, stdin=b"Salted__ab",
       env=pw_env, err="input ends inside the salt header")
expect("empty pass phrase file", ["encrypt", "-p", files["empty"], files["abc"]], 1, err="empty",
       no_stdout=True)
expect("no terminal for the prompt", ["encrypt", files["abc"]], 1, err="no pass phrase read",
       no_stdout=True)
salts = {run(["encrypt", "-e", "ORVANE_TEST_PASS", files["abc"]], env=pw_env).stdout[8:16] for _ in range(3)}
check("each encryption draws a fresh salt", len(salts) == 3)

# The layout against an independent implementation: pycryptodome decrypts ours, and we decrypt a
# file it made.
try:
    from Cryptodome.Cipher import AES
    from Cryptodome.Hash import SHA1
    from Cryptodome.Protocol.KDF import PBKDF2
    from Cryptodome.Util.Padding import pad, unpad
except ImportError:
    if os.environ.get("CI"):
        check("pycryptodome present in CI", False, "python3-pycryptodome is missing")
    else:
        print("skipped: pycryptodome is not installed (python3-pycryptodome); layout cross-checks")
        results["skipped"] += 1
else:
    pw = pw_env["ORVANE_TEST_PASS"].encode()
    blob = run(["encrypt", "-e", "ORVANE_TEST_PASS", files["big"]], env=pw_env).stdout
    km = PBKDF2(pw, blob[8:16], 48, count=100000, hmac_hash_module=SHA1)
    plain = unpad(AES.new(km[:32], AES.MODE_CBC, km[32:]).decrypt(blob[16:]), 16)
    check("pycryptodome decrypts our aes-256-cbc output", plain == data["big"])
    salt = os.urandom(8)
    km = PBKDF2(pw, salt, 32, count=2000, hmac_hash_module=SHA1)
    theirs = b"Salted__" + salt + AES.new(km[:16], AES.MODE_CBC, km[16:]).encrypt(pad(data["block"], 16))
    expect("we decrypt pycryptodome's aes-128-cbc file", ["decrypt", "-c", "aes-128-cbc", "-i", "2000",
           "-e", "ORVANE_TEST_PASS"], 0, stdin=theirs, env=pw_env, out=data["block"])

# ---- error, list, speed, demo ----
r = run(["error", "0306B067", "0x2006D080"])
lines = r.stdout.decode().splitlines()
check("error decodes each code", r.returncode == 0 and len(lines) == 2
      and lines[0].startswith("error:0306B067:bignum routines:") and lines[1].startswith("error:2006D080:BIO routines:"),
      r.stdout)
digests = run(["list", "digests"]).stdout.decode().split()
check("list digests", "sha256" in digests and "md5" in digests and "rsa-sha256" not in digests, digests)
for d in digests:
    check(f"listed digest {d} is accepted by hash", run(["hash", "-a", d, files["abc"]]).returncode == 0)
ciphers = run(["list", "ciphers"]).stdout.decode().split()
check("list ciphers", "aes-256-cbc" in ciphers and "des-ede3-cbc" in ciphers, ciphers)
r = expect("speed, one algorithm, short run", ["speed", "-s", "0.01", "sha1"], 0, out=r"^sha1 +[0-9.]+k")
check("speed shows no progress when standard error is not a terminal", r.stderr == b"", r.stderr)
# With standard error on a terminal, progress goes there and the table stays on standard output.
master, slave = os.openpty()
r = subprocess.run([ORVANE, "speed", "-s", "0.01", "md5", "sha1"], stdout=subprocess.PIPE,
                   stderr=slave, timeout=120)
os.close(slave)
progress = b""
try:
    while chunk := os.read(master, 4096):
        progress += chunk
except OSError:  # the terminal reports EIO once the program is gone and all is read
    pass
os.close(master)
check("speed shows progress on a terminal", r.returncode == 0 and b"[2/2] sha1" in progress
      and b"[" not in r.stdout, (progress[:200], r.stdout[:200]))
demo_tmp = tempfile.mkdtemp(prefix="orvane-demo-check-")
r = run(["demo"], env={"TMPDIR": demo_tmp})
check("demo runs every step and leaves nothing behind", r.returncode == 0
      and b" 0 failed" in r.stdout and os.listdir(demo_tmp) == [], (r.returncode, os.listdir(demo_tmp)))
shutil.rmtree(demo_tmp, ignore_errors=True)

sys.exit(finish())
