#!/usr/bin/env bash
# tests/abi/guard_selftest.sh CC GUARD_SCRIPT: the guard must flag a binary that needs a library
# defining one of this API's names, and a source that includes another toolkit's header. The
# stand-in library is built here from a two-line file of ours.
set -euo pipefail
cc=$1 guard=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/build" "$tmp/src/include/orvane" "$tmp/src/tests"
echo 'int EVP_DigestInit_ex(void) { return 0; }' > "$tmp/fake.c"
"$cc" -shared -fPIC "$tmp/fake.c" -o "$tmp/build/libfakeapi.so"
echo 'int EVP_DigestInit_ex(void); int main(void) { return EVP_DigestInit_ex(); }' > "$tmp/main.c"
"$cc" "$tmp/main.c" -o "$tmp/build/needs_fake" -L"$tmp/build" -lfakeapi -Wl,-rpath,"$tmp/build"
touch "$tmp/src/include/orvane/evp.h"
printf '#include <openssl/evp.h>\n' > "$tmp/src/tests/bad.cpp"
out=$(python3 "$guard" "$tmp/build" "$tmp/src" || true)
echo "$out"
grep -q 'needs libfakeapi.so' <<<"$out"
grep -q 'includes <openssl/evp.h>' <<<"$out"
echo "guard self-test passed"
