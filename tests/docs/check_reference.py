#!/usr/bin/env python3
"""tests/docs/check_reference.py SOURCE_DIR LIB... [--man MAN_DIR]: every function our libraries
export (their dynamic symbol tables and the OV_API declarations of the headers) has an entry in
docs/reference/, every entry names an exported function and says something about it, and, when
the man pages were built, every function has a link page that leads to an existing page."""
import os
import re
import subprocess
import sys

ENTRY = re.compile(r"^### ([^\n]+)\n\n```c\n(.*?)\n```\n\n(.*?)(?=^#|\Z)", re.M | re.S)


def exported(libs, header_dir):
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "abi"))
    from check_exports import declared_names, LINKER_SYMBOLS  # the export test's own reader
    names = {}
    for kind in ("cryptcore", "tlscore"):
        for sym, header in declared_names(header_dir, kind).items():
            names.setdefault(sym, header)
    for lib in libs:
        out = subprocess.run(["nm", "-D", "--defined-only", lib], check=True, capture_output=True,
                             text=True).stdout
        for line in out.splitlines():
            sym = line.split()[-1].split("@")[0]
            if sym not in LINKER_SYMBOLS and not sym.startswith("_Z"):
                names.setdefault(sym, os.path.basename(lib))
    return names


def documented(ref_dir):
    entries, problems = {}, []
    for fn in sorted(os.listdir(ref_dir)):
        if not fn.endswith(".md"):
            continue
        text = open(os.path.join(ref_dir, fn), encoding="utf-8").read()
        headings = re.findall(r"^### (.+)$", text, re.M)
        parsed = ENTRY.findall(text)
        if len(parsed) != len(headings):
            problems.append(f"{fn}: {len(headings) - len(parsed)} entries lack the prototype block "
                            "or a description after it")
        for names, protos, prose in parsed:
            if not prose.strip():
                problems.append(f"{fn}: entry '{names}' has no description")
            for name in (n.strip() for n in names.split(",")):
                if name in entries:
                    problems.append(f"{fn}: {name} has a second entry (first in {entries[name]})")
                if not re.search(rf"\b{re.escape(name)}\b", protos):
                    problems.append(f"{fn}: entry '{name}' shows no prototype for it")
                entries[name] = fn
    return entries, problems


def main():
    args = sys.argv[1:]
    man_dir = None
    if "--man" in args:
        i = args.index("--man")
        man_dir = args[i + 1]
        del args[i:i + 2]
    src, libs = args[0], args[1:]
    names = exported(libs, os.path.join(src, "include", "orvane"))
    entries, problems = documented(os.path.join(src, "docs", "reference"))
    for name in sorted(set(names) - set(entries)):
        problems.append(f"exported from {names[name]} but not in docs/reference/: {name}")
    for name in sorted(set(entries) - set(names)):
        problems.append(f"docs/reference/{entries[name]} documents {name}, which is not exported")
    if man_dir:
        for name in sorted(names):
            link = os.path.join(man_dir, "man3", f"{name}.3")
            if not os.path.exists(link):
                problems.append(f"no man page for {name}")
                continue
            target = open(link).read().strip()
            if target.startswith(".so ") and not os.path.exists(os.path.join(man_dir, target[4:])):
                problems.append(f"{link} leads to a missing page {target[4:]}")
    for p in problems:
        print(p)
    print(f"{len(names)} exported functions, {len(entries)} documented, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
