#!/usr/bin/env python3
"""tests/data/dsa/gen_wycheproof_dsa.py: writes wycheproof_dsa_sha1.txt from Wycheproof's
dsa_legacy_test.json (the 1024-bit p, 160-bit q, SHA-1 groups), field by field with a JSON
reader. Run from the project root:
    python3 tests/data/dsa/gen_wycheproof_dsa.py ../shared/testdata/wycheproof/dsa_legacy_test.json
"""
import json
import sys

src = json.load(open(sys.argv[1]))
out = ["# Wycheproof dsa_legacy_test.json (%s), the SHA-1 groups (1024-bit p, 160-bit q)," %
       src.get("generatorVersion", "?"),
       "# converted field by field (key p q g y, msg, sig, result) by gen_wycheproof_dsa.py.",
       "# Result: valid, invalid or acceptable.", ""]
for group in src["testGroups"]:
    if group["sha"] != "SHA-1":
        continue
    key = group["key"]
    out.append("[Key]")
    for name in ("p", "q", "g", "y"):
        h = key[name]
        if len(h) % 2:
            h = "0" + h
        out.append("%s = %s" % (name.upper(), h))
    out.append("")
    for t in group["tests"]:
        out.append("# tcId %d: %s" % (t["tcId"], t["comment"]))
        out.append("Msg = %s" % t["msg"])
        out.append("Sig = %s" % t["sig"])
        out.append("Result = %s" % t["result"])
        out.append("")
open("tests/data/dsa/wycheproof_dsa_sha1.txt", "w").write("\n".join(out))
