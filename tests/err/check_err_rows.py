#!/usr/bin/env python3
"""tests/err/check_err_rows.py ROOT: every error pushed in library code names rows that exist.
OV_ERR(LIB, FUNC, REASON) needs the rows LIB_F_FUNC and LIB_R_REASON; OV_ERR_R(LIB, FUNC, r)
needs LIB_F_FUNC and, when r is a plain name, a reason row or a library-independent ERR_R_*
reason; the classic XXXerr(F, R) macros are checked the same way."""
import os
import re
import sys

ROW = re.compile(r"^\s*OV_ERR_(FUNC|REASON)\(\s*(\w+)\s*,")
USE = re.compile(r"\bOV_ERR(_R)?\s*\(\s*(\w+)\s*,\s*(\w+)\s*,\s*([^;]*?)\)\s*;", re.S)
CLASSIC = re.compile(r"\b([A-Z][A-Z0-9]*)err\s*\(\s*(\w+)\s*,\s*(\w+)\s*\)")


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", " ", text)


def main():
    root = sys.argv[1]
    funcs, reasons = set(), set()
    sources = []
    for top in ("crypto", "ssl", "engines"):
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for fn in files:
                path = os.path.join(dirpath, fn)
                if fn.endswith("_errors.inc"):
                    for line in open(path, encoding="utf-8"):
                        m = ROW.match(line)
                        if m:
                            (funcs if m.group(1) == "FUNC" else reasons).add(m.group(2))
                elif fn.endswith((".cpp", ".h", ".c")):
                    sources.append(path)
    err_h = open(os.path.join(root, "include/orvane/err.h"), encoding="utf-8").read()
    general = set(re.findall(r"#define\s+(ERR_R_\w+)", err_h))
    problems = []
    for path in sorted(sources):
        rel = os.path.relpath(path, root)
        if rel in ("crypto/internal/err_put.h", "crypto/internal/err_table.h"):
            continue
        text = strip_comments(open(path, encoding="utf-8", errors="replace").read())
        for m in USE.finditer(text):
            line = text.count("\n", 0, m.start()) + 1
            lib, func, reason = m.group(2), m.group(3), m.group(4).strip()
            if f"{lib}_F_{func}" not in funcs:
                problems.append(f"{rel}:{line}: no function row {lib}_F_{func}")
            if m.group(1):
                if re.fullmatch(r"\w+", reason) and not reason.isdigit() and \
                        reason not in general and reason not in reasons:
                    problems.append(f"{rel}:{line}: no reason row or ERR_R_ reason {reason}")
            elif f"{lib}_R_{reason}" not in reasons:
                problems.append(f"{rel}:{line}: no reason row {lib}_R_{reason}")
        for m in CLASSIC.finditer(text):
            line = text.count("\n", 0, m.start()) + 1
            f, r = m.group(2), m.group(3)
            if "_F_" in f and f not in funcs:
                problems.append(f"{rel}:{line}: no function row {f}")
            if "_R_" in r and not r.startswith("ERR_R_") and r not in reasons:
                problems.append(f"{rel}:{line}: no reason row {r}")
    for p in problems:
        print(p)
    print(f"{len(funcs)} function rows, {len(reasons)} reason rows, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
