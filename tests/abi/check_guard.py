#!/usr/bin/env python3
"""tests/abi/check_guard.py: nothing we build depends on another toolkit that exports this API,
no source includes such a toolkit's headers, and no test script loads one.

- every ELF file in the build tree: each NEEDED library that is not ours must not define a
  name of this API;
- every source: an #include of <dir/name.h> where name is one of our family headers must be
  <orvane/...> (or a named independent library);
- every Python file in the tree: no import of the modules that embed such a toolkit."""
import os
import re
import subprocess
import sys

PROBES = ["EVP_DigestInit_ex", "SSL_CTX_new", "BN_CTX_new"]
OURS = ("libcryptcore.so", "libtlscore.so")
ALLOWED_INCLUDE_DIRS = {"orvane", "gnutls", "nettle", "mbedtls", "cryptopp", "crypto++", "gcrypt",
                        "sys", "linux", "netinet", "arpa", "valgrind", "gtest", "gmock",
                        "benchmark", "bits", "asm", "net"}
PY_FORBIDDEN = re.compile(r"^\s*(?:import|from)\s+(ssl|hashlib|hmac|secrets|cryptography|http|urllib|asyncio)\b",
                          re.M)
SOURCE_DIRS = ["crypto", "ssl", "engines", "include", "tests", "apps", "bench"]


def elf_files(build_dir):
    for root, dirs, files in os.walk(build_dir):
        dirs[:] = [d for d in dirs if d not in ("CMakeFiles", "_deps") or root == build_dir]
        for f in files:
            p = os.path.join(root, f)
            if os.path.islink(p) or not os.access(p, os.X_OK) and ".so" not in f:
                continue
            try:
                with open(p, "rb") as fh:
                    if fh.read(4) != b"\x7fELF":
                        continue
            except OSError:
                continue
            yield p


def needed_paths(elf):
    r = subprocess.run(["ldd", elf], capture_output=True, text=True)
    for line in r.stdout.splitlines():
        m = re.match(r"\s*(\S+)\s+=>\s+(\S+)", line)
        if m and os.path.exists(m.group(2)):
            yield m.group(1), m.group(2)


def defines_our_api(lib, cache):
    if lib not in cache:
        out = subprocess.run(["nm", "-D", "--defined-only", lib], capture_output=True, text=True).stdout
        names = {l.split()[-1].split("@")[0] for l in out.splitlines() if l.split()}
        cache[lib] = [p for p in PROBES if p in names]
    return cache[lib]


def main():
    build_dir, source_dir = sys.argv[1], sys.argv[2]
    problems = []
    cache = {}
    checked = 0
    for elf in elf_files(build_dir):
        checked += 1
        for name, path in needed_paths(elf):
            if name.startswith(OURS):
                continue
            hits = defines_our_api(path, cache)
            if hits:
                problems.append(f"{os.path.relpath(elf, build_dir)} needs {name} ({path}), "
                                f"which defines {', '.join(hits)}")
    ours = {f[:-2] for f in os.listdir(os.path.join(source_dir, "include", "orvane")) if f.endswith(".h")}
    ours |= {"evp", "ssl", "x509", "bio", "err", "bn", "crypto", "rsa", "pem", "opensslv", "ssl3", "tls1"}
    inc = re.compile(r'^\s*#\s*include\s*[<"]([A-Za-z0-9_+.\-]+)/([A-Za-z0-9_]+)\.h[>"]', re.M)
    for d in SOURCE_DIRS:
        for root, _, files in os.walk(os.path.join(source_dir, d)):
            for f in files:
                p = os.path.join(root, f)
                rel = os.path.relpath(p, source_dir)
                if f.endswith((".c", ".cc", ".cpp", ".h", ".hpp", ".inc")):
                    text = open(p, encoding="utf-8", errors="replace").read()
                    for m in inc.finditer(text):
                        top, name = m.group(1), m.group(2)
                        if top == "openssl" or (name in ours and top not in ALLOWED_INCLUDE_DIRS
                                                and top not in SOURCE_DIRS and top != "internal"):
                            problems.append(f"{rel}: includes <{top}/{name}.h>, not one of ours")
                elif f.endswith(".py") and rel != "tests/abi/check_guard.py":
                    text = open(p, encoding="utf-8", errors="replace").read()
                    for m in PY_FORBIDDEN.finditer(text):
                        problems.append(f"{rel}: imports {m.group(1)}")
    for p in problems:
        print(p)
    print(f"guard: {checked} ELF files checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
