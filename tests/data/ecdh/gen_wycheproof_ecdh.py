#!/usr/bin/env python3
"""tests/data/ecdh/gen_wycheproof_ecdh.py: writes wycheproof_secp256r1_ecpoint.txt from
Wycheproof's ecdh_secp256r1_ecpoint_test.json (raw point encodings), field by field with a
JSON reader. Run from the project root:
    python3 tests/data/ecdh/gen_wycheproof_ecdh.py ../shared/testdata/wycheproof
"""
import json
import sys

src = json.load(open("%s/ecdh_secp256r1_ecpoint_test.json" % sys.argv[1]))
out = ["# Wycheproof ecdh_secp256r1_ecpoint_test.json (%s), converted field by field" %
       src.get("generatorVersion", "?"),
       "# (peer point, private value, shared x, result) by gen_wycheproof_ecdh.py.", ""]
for group in src["testGroups"]:
    for t in group["tests"]:
        priv = t["private"]
        if len(priv) % 2:
            priv = "0" + priv
        out.append("# tcId %d: %s" % (t["tcId"], t["comment"]))
        out.append("Public = %s" % t["public"])
        out.append("Private = %s" % priv)
        out.append("Shared = %s" % t["shared"])
        out.append("Result = %s" % t["result"])
        out.append("")
open("tests/data/ecdh/wycheproof_secp256r1_ecpoint.txt", "w").write("\n".join(out))
