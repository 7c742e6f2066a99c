#!/usr/bin/env python3
"""tests/abi/check_exports.py: the dynamic symbols of one of our libraries (for an archive, its
global symbols) are exactly the OV_API declarations of its public headers; nothing C++-mangled is
exported and the library imports no C++ allocation or exception machinery (library code
allocates only through CRYPTO_malloc)."""
import os
import re
import subprocess
import sys

TLS_HEADERS = {"ssl.h", "ssl2.h", "ssl3.h", "ssl23.h", "tls1.h", "dtls1.h"}
FORBIDDEN_IMPORTS = re.compile(r"^(_Znw|_Zna|__cxa_throw$|__cxa_allocate_exception$|__gxx_personality_v0$)")
LINKER_SYMBOLS = {"_init", "_fini", "__bss_start", "_edata", "_end"}


def declared_names(header_dir, lib):
    names = {}
    for fn in sorted(os.listdir(header_dir)):
        if not fn.endswith(".h"):
            continue
        if (fn in TLS_HEADERS) != (lib == "tlscore"):
            continue
        text = open(os.path.join(header_dir, fn), encoding="utf-8").read()
        text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
        text = re.sub(r"//[^\n]*", " ", text)
        text = re.sub(r"^\s*#\s*define\b[^\n]*(\\\n[^\n]*)*", " ", text, flags=re.M)
        for m in re.finditer(r"\bOV_API\b([^;{]*)", text):
            decl = m.group(1)
            fp = re.search(r"\(\s*\*\s*([A-Za-z_]\w*)\s*\(", decl)
            if fp:
                name = fp.group(1)
            elif "(" in decl:
                name = re.findall(r"([A-Za-z_]\w*)\s*$", decl[: decl.index("(")])
                name = name[0] if name else None
            else:
                name = re.findall(r"([A-Za-z_]\w*)\s*(?:\[[^\]]*\]\s*)*$", decl)
                name = name[0] if name else None
            if not name:
                print(f"{fn}: cannot read an OV_API declaration: {decl.strip()[:80]}")
                continue
            names[name] = fn
    return names


def nm(lib, *flags):
    table = ["--extern-only"] if lib.endswith(".a") else ["-D"]
    out = subprocess.run(["nm", *table, *flags, lib], check=True, capture_output=True, text=True).stdout
    syms = set()
    for line in out.splitlines():
        parts = line.split()
        if parts and not parts[-1].endswith(":"):  # archives name each member on a line of its own
            syms.add(parts[-1].split("@")[0])
    return syms


def main():
    lib_path, header_dir, lib = sys.argv[1], sys.argv[2], sys.argv[3]
    declared = declared_names(header_dir, lib)
    exported = nm(lib_path, "--defined-only") - LINKER_SYMBOLS
    imported = nm(lib_path, "--undefined-only")
    problems = []
    for s in sorted(exported):
        if s.startswith("_Z"):
            problems.append(f"C++ symbol exported: {s}")
    for s in sorted(exported - set(declared)):
        if not s.startswith("_Z"):
            problems.append(f"exported but not declared OV_API in a public header: {s}")
    for s in sorted(set(declared) - exported):
        problems.append(f"declared OV_API in {declared[s]} but not exported: {s}")
    for s in sorted(imported):
        if FORBIDDEN_IMPORTS.match(s):
            problems.append(f"imports C++ runtime symbol: {s}")
    for p in problems:
        print(p)
    print(f"{os.path.basename(lib_path)}: {len(exported)} exported, {len(declared)} declared, "
          f"{len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
