#!/usr/bin/env python3
"""tests/abi/check_headers.py: every public header compiles alone as C99 and as C++20, with
warnings as errors."""
import os
import subprocess
import sys
import tempfile


def main():
    cc, cxx, include_dir = sys.argv[1], sys.argv[2], sys.argv[3]
    headers = sorted(f for f in os.listdir(os.path.join(include_dir, "orvane")) if f.endswith(".h"))
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for h in headers + ["*all*"]:
            body = ("".join(f"#include <orvane/{x}>\n" for x in headers) if h == "*all*"
                    else f"#include <orvane/{h}>\n#include <orvane/{h}>\n")
            body += "int main(void) { return 0; }\n"
            for lang, compiler, flags in (("c", cc, ["-std=c99", "-pedantic-errors"]),
                                          ("cpp", cxx, ["-std=c++20", "-pedantic-errors"])):
                src = os.path.join(tmp, "t." + lang)
                with open(src, "w") as f:
                    f.write(body)
                cmd = [compiler, *flags, "-Wall", "-Wextra", "-Werror", "-fsyntax-only",
                       "-I", include_dir, src]
                r = subprocess.run(cmd, capture_output=True, text=True)
                if r.returncode != 0:
                    failures += 1
                    print(f"--- {h} as {lang}:\n{r.stderr}")
    print(f"{len(headers)} headers checked as C99 and C++20, {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
