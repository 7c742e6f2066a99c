#!/usr/bin/env python3
"""tests/abi/check_layering.py MANIFEST SOURCE_DIR: the code keeps to the families declared in
cmake/OrvaneFamilies.cmake (MANIFEST is the ov_families.txt that configuration writes).

- includes: a file of one family includes another family's header (any file inside that
  family's directory) only if USES lists that family; shared headers (crypto/internal, families
  with SHARED_HEADERS) are open to all but may not themselves pull in a family's private header;
  tlscore never includes a cryptcore header, public headers never include a private one;
- calls: every function or object a family's objects take from another family's objects is
  from a family that USES lists (families declared but not used are reported, not failed);
- error tables: a family has at most one table, and every *_errors.inc of the family is
  reached from it through unconditional includes."""
import collections
import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
CONDITIONAL = re.compile(r"^\s*#\s*(if|ifdef|ifndef|elif)\b", re.M)
ROWS_DEFINE = re.compile(r'^\s*#\s*define\s+OV_ERR_TABLE_ROWS\s+"([^"]+)"', re.M)
SOURCE_EXT = (".c", ".cc", ".cpp", ".h", ".hpp", ".inc")
MANIFEST_HINT = "cmake/OrvaneFamilies.cmake"


class Family:
    def __init__(self, name, directory, library, shared, uses, objects):
        self.name, self.dir, self.library = name, directory, library
        self.shared = shared not in ("", "FALSE", "OFF", "0")
        self.uses = set(filter(None, uses.split(",")))
        self.objects = [o for o in objects.split("|") if o]


def read_manifest(path):
    families, shared_dirs = {}, []
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if not line or line.startswith("#"):
            continue
        fields = line.split("\t")
        if fields[0] == "shared":
            shared_dirs.append(fields[1])
        elif fields[0] == "family":
            fields += [""] * (7 - len(fields))
            families[fields[1]] = Family(*fields[1:7])
    return families, shared_dirs


class Tree:
    def __init__(self, source_dir, families, shared_dirs):
        self.root, self.families, self.shared_dirs = source_dir, families, shared_dirs

    def family_of(self, rel):
        """The family owning a tree-relative path, or None (shared, public or outside)."""
        best = None
        for f in self.families.values():
            if f.dir == "crypto":
                if os.path.dirname(rel) == "crypto":
                    best = best or f
            elif rel.startswith(f.dir + "/") and (best is None or len(f.dir) > len(best.dir)):
                best = f
        return best

    def is_shared(self, rel):
        if any(rel.startswith(d + "/") for d in self.shared_dirs):
            return True
        f = self.family_of(rel)
        return f is not None and f.shared

    def files_of(self, fam):
        top = os.path.join(self.root, fam.dir)
        for dirpath, dirs, files in os.walk(top):
            if fam.dir == "crypto":
                dirs[:] = []
            for fn in sorted(files):
                if fn.endswith(SOURCE_EXT):
                    yield os.path.relpath(os.path.join(dirpath, fn), self.root)

    def includes(self, rel):
        """Tree-relative paths of the project files that rel includes."""
        text = open(os.path.join(self.root, rel), encoding="utf-8", errors="replace").read()
        for m in INCLUDE.finditer(text):
            name = m.group(2)
            candidates = [name] if m.group(1) == "<" else [name, os.path.join(os.path.dirname(rel), name)]
            for c in candidates:
                c = os.path.normpath(c)
                if os.path.isfile(os.path.join(self.root, c)) and not c.startswith("include/"):
                    yield c
                    break


def check_includes(tree, problems):
    for fam in tree.families.values():
        for rel in tree.files_of(fam):
            for inc in tree.includes(rel):
                owner = tree.family_of(inc)
                if owner is None or owner is fam or tree.is_shared(inc):
                    continue
                if fam.library != owner.library:
                    problems.append(f"{rel}: includes {inc}, a {owner.library} header; {fam.library} "
                                    f"reaches {owner.library} only through its exported functions")
                elif owner.name not in fam.uses:
                    problems.append(f"{rel}: includes {inc}, private to family {owner.name}, which "
                                    f"family {fam.name} does not list in USES ({MANIFEST_HINT})")
    shared_files = []
    for d in tree.shared_dirs:
        for dirpath, _, files in os.walk(os.path.join(tree.root, d)):
            shared_files += [os.path.relpath(os.path.join(dirpath, f), tree.root) for f in files
                             if f.endswith(SOURCE_EXT)]
    for fam in tree.families.values():
        if fam.shared:
            shared_files += [f for f in tree.files_of(fam) if not f.endswith((".c", ".cpp"))]
    for rel in shared_files:
        for inc in tree.includes(rel):
            owner = tree.family_of(inc)
            if owner is not None and not tree.is_shared(inc):
                problems.append(f"{rel}: a shared header includes {inc}, private to family {owner.name}")
    public = os.path.join(tree.root, "include")
    for dirpath, _, files in os.walk(public):
        for fn in files:
            rel = os.path.relpath(os.path.join(dirpath, fn), tree.root)
            for inc in tree.includes(rel):
                problems.append(f"{rel}: a public header includes {inc}, which is not installed")


def symbols(objects):
    """(strong definitions, references) of a set of object files."""
    defined, referenced = set(), set()
    if not objects:
        return defined, referenced
    out = subprocess.run(["nm", "-P", *objects], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        parts = line.split()
        if len(parts) < 2 or parts[0].endswith(":") and len(parts) == 1:
            continue
        name, kind = parts[0], parts[1]
        if kind in ("U", "w"):
            referenced.add(name)
        elif kind in ("T", "D", "B", "R", "C"):
            defined.add(name)
    return defined, referenced - defined


def check_calls(tree, problems, notes):
    owner, refs = {}, {}
    for fam in tree.families.values():
        defined, referenced = symbols(fam.objects)
        for s in defined:
            owner.setdefault(s, fam.name)
        refs[fam.name] = referenced
    suggestions = []
    for fam in tree.families.values():
        if not fam.objects:
            continue
        used = collections.defaultdict(list)
        for s in sorted(refs[fam.name]):
            o = owner.get(s)
            if o is not None and o != fam.name:
                used[o].append(s)
        missing = sorted(set(used) - fam.uses)
        for m in missing:
            sample = ", ".join(used[m][:3]) + (" ..." if len(used[m]) > 3 else "")
            problems.append(f"family {fam.name} calls family {m} ({sample}) but does not list it in USES")
        if missing:
            suggestions.append(f"  ov_family({fam.name} ... USES {' '.join(sorted(fam.uses | set(missing)))})")
        for u in sorted(fam.uses - set(used)):
            notes.append(f"note: family {fam.name} lists {u} in USES but takes no symbol from it")
    return suggestions


def check_error_tables(tree, problems):
    for fam in tree.families.values():
        files = list(tree.files_of(fam))
        roots = []
        for rel in files:
            text = open(os.path.join(tree.root, rel), encoding="utf-8", errors="replace").read()
            roots += [(rel, m.group(1)) for m in ROWS_DEFINE.finditer(text)]
        if len(roots) > 1:
            problems.append(f"family {fam.name} has {len(roots)} error tables "
                            f"({', '.join(r for r, _ in roots)}); one table per family")
        reached, todo = set(), [rows for _, rows in roots]
        while todo:
            rel = os.path.normpath(todo.pop())
            if rel in reached or not os.path.isfile(os.path.join(tree.root, rel)):
                continue
            reached.add(rel)
            text = open(os.path.join(tree.root, rel), encoding="utf-8", errors="replace").read()
            if CONDITIONAL.search(text):
                problems.append(f"{rel}: error rows under a preprocessor condition; a family's table "
                                "is the same on every build")
            todo += list(tree.includes(rel))
        for rel in files:
            if rel.endswith("_errors.inc") and rel not in reached:
                where = roots[0][1] if roots else f"a {fam.name}_err.cpp (see crypto/internal/err_table.h)"
                problems.append(f"{rel}: error rows that no table of family {fam.name} includes; "
                                f"include it from {where}")


def main():
    manifest, source_dir = sys.argv[1], sys.argv[2]
    families, shared_dirs = read_manifest(manifest)
    tree = Tree(source_dir, families, shared_dirs)
    problems, notes = [], []
    check_includes(tree, problems)
    suggestions = check_calls(tree, problems, notes)
    check_error_tables(tree, problems)
    for n in notes:
        print(n)
    for p in problems:
        print(p)
    if suggestions:
        print(f"declare in {MANIFEST_HINT}:\n" + "\n".join(suggestions))
    edges = sum(len(f.uses) for f in families.values())
    print(f"layering: {len(families)} families, {edges} declared uses, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
