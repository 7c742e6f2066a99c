#!/usr/bin/python3
# tests/evp_cipher/tools/wycheproof_to_txt.py: converts the Wycheproof AES-CBC-PKCS5, PBKDF2
# and PBES2 JSON files into the stanza vector format, field by field.
#   /usr/bin/python3 tests/evp_cipher/tools/wycheproof_to_txt.py /work/shared/testdata/wycheproof tests/data/evp_cipher
import json
import sys

SRC, DST = sys.argv[1], sys.argv[2]

def convert(name, out, fields, group_key):
    d = json.load(open(f"{SRC}/{name}"))
    lines = [f"# Wycheproof {name} ({d['testGroups'][0].get('source', {}).get('name', 'google-wycheproof')} "
             f"{d['testGroups'][0].get('source', {}).get('version', '')}),",
             "# converted field by field with tests/evp_cipher/tools/wycheproof_to_txt.py.",
             "# Result: valid or invalid.", ""]
    for g in d["testGroups"]:
        lines.append(f"[{group_key(g)}]")
        lines.append("")
        for t in g["tests"]:
            lines.append(f"# tcId {t['tcId']}: {t['comment']}")
            for src, key in fields:
                v = t[src]
                lines.append(f"{key} = {v}")
            lines.append(f"Result = {t['result']}")
            lines.append("")
    open(f"{DST}/{out}", "w").write("\n".join(lines))

convert("aes_cbc_pkcs5_test.json", "wycheproof_aes_cbc_pkcs5.txt",
        [("key", "Key"), ("iv", "Iv"), ("msg", "Msg"), ("ct", "Ct")],
        lambda g: f"KeySize = {g['keySize']}")
convert("pbkdf2_hmacsha1_test.json", "wycheproof_pbkdf2_hmacsha1.txt",
        [("password", "Password"), ("salt", "Salt"), ("iterationCount", "Iter"), ("dkLen", "DkLen"),
         ("dk", "Dk")],
        lambda g: "PBKDF2-HMAC-SHA1")
convert("pbes2_hmacsha1_aes_128_test.json", "wycheproof_pbes2_aes_128.txt",
        [("password", "Password"), ("salt", "Salt"), ("iterationCount", "Iter"), ("iv", "Iv"),
         ("msg", "Msg"), ("ct", "Ct")],
        lambda g: "PBES2-HMAC-SHA1-AES-128-CBC")
