#!/usr/bin/env python3
"""docs/man.py PANDOC OUT_DIR PAGE.md...: turns the guide and the reference pages into man pages
under OUT_DIR/manN/, and gives every function named in a reference entry heading ("### A, B")
a link page "A.3" that sources its family's page, so that "man A" finds it."""
import os
import re
import subprocess
import sys

TITLE = re.compile(r"^% ([A-Z0-9-]+)\((\d)\)")
ENTRY = re.compile(r"^### (.+)$", re.M)


def entries(text):
    """Function names of the entry headings of one page."""
    names = []
    for m in ENTRY.finditer(text):
        names += [n.strip() for n in m.group(1).split(",") if n.strip()]
    return names


def main():
    pandoc, out_dir, pages = sys.argv[1], sys.argv[2], sys.argv[3:]
    links = {}
    for page in pages:
        text = open(page, encoding="utf-8").read()
        m = TITLE.match(text)
        if not m:
            sys.exit(f"{page}: the first line must be '% NAME(SECTION) ...'")
        name, section = m.group(1).lower(), m.group(2)
        man_dir = os.path.join(out_dir, f"man{section}")
        os.makedirs(man_dir, exist_ok=True)
        subprocess.run([pandoc, "-s", "-f", "markdown-smart", "-t", "man", page, "-o",
                        os.path.join(man_dir, f"{name}.{section}")], check=True)
        for fn in entries(text):
            if fn in links:
                sys.exit(f"{page}: {fn} already has an entry in {links[fn][0]}")
            links[fn] = (name, section)
    for fn, (name, section) in links.items():
        with open(os.path.join(out_dir, f"man{section}", f"{fn}.{section}"), "w") as f:
            f.write(f".so man{section}/{name}.{section}\n")
    print(f"{len(pages)} pages, {len(links)} function links")


if __name__ == "__main__":
    main()
