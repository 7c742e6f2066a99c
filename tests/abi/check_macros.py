#!/usr/bin/env python3
"""tests/abi/check_macros.py CC INCLUDE_DIR: every function-like macro of every public header is
expanded in a C99 translation unit that includes only that header, with implicit function
declarations as errors, so a macro cannot use a function its header does not declare.

Calls are generated from the #define lines: each argument gets a dummy value of a plausible type
(chosen from the parameter's name and the macro's family). Macros that build declarations or
static tables rather than expressions are expanded at file scope by macros_fixture_<header>.c in
this directory; every macro of such a header must appear in its fixture."""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# Helper macros that take no part in the API: attribute spellings.
IGNORED = {"OV_PRINTF_FMT"}

# Headers whose macros build tables and declarations: covered by a hand-written fixture.
FIXTURE_HEADERS = {"asn1t.h"}

# Type of the object a macro works on, by the macro's name prefix (longest prefix wins).
OBJECT_TYPES = [
    ("BIO_", "BIO *"), ("BN_", "BIGNUM *"), ("bn_", "BIGNUM *"), ("EVP_MD_CTX_", "EVP_MD_CTX *"),
    ("EVP_MD_", "const EVP_MD *"), ("EVP_CIPHER_CTX_", "EVP_CIPHER_CTX *"),
    ("EVP_CIPHER_", "const EVP_CIPHER *"), ("HMAC_", "HMAC_CTX *"), ("UI_", "UI *"),
    ("NCONF_", "CONF *"), ("sk_", "PTR_STACK *"), ("SKM_", "PTR_STACK *"), ("M_sk_", "PTR_STACK *"),
]

# Arguments by parameter name, for names whose meaning does not depend on the family.
BY_NAME = {
    "st": "(PTR_STACK *)0", "sk": "(PTR_STACK *)0", "val": "(void *)0",
    "ptr": "(void *)0", "arg": "(void *)0", "cmp": "0", "free_func": "0", "ctx": "(BN_CTX *)0",
    "addr": "(void *)0", "info": "\"info\"", "name": "\"name\"", "port": "\"port\"",
    "ip": "\"ip\"", "num": "16", "old_num": "8", "e": "OBJ", "s": "OBJ", "b": "OBJ", "a": "OBJ",
    "c": "OBJ", "b1": "OBJ", "b2": "OBJ", "dest": "OBJ", "rem": "OBJ", "m": "OBJ", "d": "OBJ",
    "i": "(const unsigned char *)0", "o": "(unsigned char *)0",
    "k1": "(DES_key_schedule *)0", "k2": "(DES_key_schedule *)0", "iv": "(void *)0",
    "l": "0", "n": "0", "w": "0", "f": "0", "r": "0", "bits": "0", "words": "0", "amount": "0",
    "g": "\"group\"",
}

# Per-macro arguments where the generic choice does not fit.
OVERRIDES = {
    "EVP_get_digestbynid": ["0"], "EVP_get_cipherbynid": ["0"],
    "EVP_get_digestbyobj": ["(const ASN1_OBJECT *)0"], "EVP_get_cipherbyobj": ["(const ASN1_OBJECT *)0"],
    "EVP_ENCODE_LENGTH": ["10"], "EVP_DECODE_LENGTH": ["10"],
    "ERR_GET_LIB": ["0UL"], "ERR_GET_FUNC": ["0UL"], "ERR_GET_REASON": ["0UL"],
    "ERR_FATAL_ERROR": ["0UL"], "ORVANE_assert": ["1"],
    "BIO_CB_return": ["0"], "BIO_cb_pre": ["0"], "BIO_cb_post": ["0"],
    "NCONF_get_number": ["(CONF *)0", "\"group\"", "\"name\"", "&out_long"],
    "des_ecb2_encrypt": ["(des_cblock *)0", "(des_cblock *)0", "*(des_key_schedule *)0",
                         "*(des_key_schedule *)0", "0"],
    "des_ede2_cbc_encrypt": ["(des_cblock *)0", "(des_cblock *)0", "0L", "*(des_key_schedule *)0",
                             "*(des_key_schedule *)0", "(des_cblock *)0", "0"],
    "ASN1_ARRAY_COUNT": ["array"], "ASN1_ITEM_PTR": ["ASN1_ITEM_REF(ASN1_INTEGER)"],
    "ASN1_ITEM_REF": ["ASN1_INTEGER"], "BN_prime_checks_for_size": ["512"],
    "BN_to_montgomery": ["(BIGNUM *)0", "(const BIGNUM *)0", "(BN_MONT_CTX *)0", "(BN_CTX *)0"],
    "BN_GENCB_set": ["(BN_GENCB *)0", "0", "(void *)0"], "BN_GENCB_set_old": ["(BN_GENCB *)0", "0", "(void *)0"],
}


def macros(path):
    """Yields (name, params) of each function-like #define, joining continued lines."""
    text = open(path, encoding="utf-8").read().replace("\\\n", " ")
    for m in re.finditer(r"^\s*#\s*define\s+([A-Za-z_]\w*)\(([^)]*)\)", text, flags=re.M):
        params = [p.strip() for p in m.group(2).split(",") if p.strip()]
        yield m.group(1), params


def object_type(name):
    best = ""
    for prefix, t in OBJECT_TYPES:
        if name.startswith(prefix) and len(prefix) > len(best):
            best, found = prefix, t
    return f"({found})0" if best else "(void *)0"


def call(name, params):
    args = OVERRIDES.get(name)
    if args is None:
        args = []
        for p in params:
            a = BY_NAME.get(p, "0")
            if p == "type":  # an element type for the stack macros, a lock number elsewhere
                a = "char" if name.startswith(("SKM_", "STACK_OF", "DECLARE_", "IMPLEMENT_")) else "0"
            args.append(object_type(name) if a == "OBJ" else a)
    return f"{name}({', '.join(args)})"


def translation_unit(header, names):
    lines = [f"#include <orvane/{header}>", "",
             "void expand_all(void);", "void expand_all(void) {",
             "  long out_long = 0;", "  int array[4] = {0};",
             "  (void)out_long; (void)array;"]
    for name, params in names:
        # Some macros are statements (BN_with_flags), some type names (STACK_OF): the ones that
        # are expressions are used as values so that their result types are checked too.
        expansion = call(name, params)
        if name == "STACK_OF":  # a type name
            lines.append(f"  {{ {expansion} *unused = 0; (void)unused; }}")
        elif name == "SKM_sk_cmp_fn":  # a function pointer type
            lines.append(f"  {{ (void)({expansion})0; }}")
        elif name in ("DECLARE_STACK_OF", "IMPLEMENT_STACK_OF"):  # declarations, empty here
            lines.append(f"  {{ {expansion} }}")
        else:
            lines.append(f"  {{ {expansion}; }}")
    lines.append("}")
    return "\n".join(lines) + "\n"


def main():
    cc, include_dir = sys.argv[1], sys.argv[2]
    orvane = os.path.join(include_dir, "orvane")
    headers = sorted(f for f in os.listdir(orvane) if f.endswith(".h"))
    flags = ["-std=c99", "-fsyntax-only", "-Werror=implicit-function-declaration",
             "-Werror=implicit-int", "-Wno-int-conversion", "-Wno-incompatible-pointer-types",
             "-Wno-unused-value", "-Wno-pointer-to-int-cast", "-Wno-nonnull",
             "-Wno-int-to-pointer-cast", "-Wno-discarded-qualifiers", "-I", include_dir]
    failures, total = 0, 0
    with tempfile.TemporaryDirectory() as tmp:
        for h in headers:
            names = [(n, p) for n, p in macros(os.path.join(orvane, h)) if n not in IGNORED]
            if not names:
                continue
            total += len(names)
            stem = h[:-2]
            if h in FIXTURE_HEADERS:
                src = os.path.join(HERE, f"macros_fixture_{stem}.c")
                fixture = open(src, encoding="utf-8").read()
                missing = [n for n, _ in names if not re.search(rf"\b{n}\b", fixture)]
                for n in missing:
                    print(f"{h}: macro {n} is not expanded by {os.path.basename(src)}")
                failures += len(missing)
            else:
                src = os.path.join(tmp, f"macros_{stem}.c")
                with open(src, "w") as f:
                    f.write(translation_unit(h, names))
            r = subprocess.run([cc, *flags, src], capture_output=True, text=True)
            if r.returncode != 0:
                failures += 1
                print(f"--- {h} ({len(names)} macros):\n{r.stderr}")
                if h not in FIXTURE_HEADERS:
                    print(open(src).read())
    print(f"{total} function-like macros expanded, header alone, as C99; {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
