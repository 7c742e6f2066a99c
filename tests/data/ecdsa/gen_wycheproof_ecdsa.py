#!/usr/bin/env python3
"""tests/data/ecdsa/gen_wycheproof_ecdsa.py: writes wycheproof_<curve>.txt from Wycheproof's
ecdsa_<curve>_<sha>_test.json files, field by field with a JSON reader (the uncompressed
public point, msg, sig, result). Run from the project root:
    python3 tests/data/ecdsa/gen_wycheproof_ecdsa.py ../shared/testdata/wycheproof
"""
import json
import sys

for name in ("secp256r1_sha256", "secp224r1_sha224"):
    src = json.load(open("%s/ecdsa_%s_test.json" % (sys.argv[1], name)))
    out = ["# Wycheproof ecdsa_%s_test.json (%s), converted field by field" %
           (name, src.get("generatorVersion", "?")),
           "# (uncompressed public point, msg, sig, result) by gen_wycheproof_ecdsa.py.", ""]
    for group in src["testGroups"]:
        out.append("[Key]")
        out.append("Pub = %s" % group["publicKey"]["uncompressed"])
        out.append("")
        for t in group["tests"]:
            out.append("# tcId %d: %s" % (t["tcId"], t["comment"]))
            out.append("Msg = %s" % t["msg"])
            out.append("Sig = %s" % t["sig"])
            out.append("Result = %s" % t["result"])
            out.append("")
    open("tests/data/ecdsa/wycheproof_%s.txt" % name, "w").write("\n".join(out))
