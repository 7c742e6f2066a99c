#!/usr/bin/env bash
# tests/abi/layering_selftest.sh CC CHECK_SCRIPT: the layering check must flag an include of
# another family's private header and a call into another family when USES does not declare
# them, error rows that no table reaches, and rows under a condition; the same include and call
# with the use declared must pass.
set -euo pipefail
cc=$1 check=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
src=$tmp/src
mkdir -p "$src/crypto/aa" "$src/crypto/bb" "$src/crypto/cc" "$src/crypto/internal" "$tmp/obj"
echo 'int aa_private(void);' > "$src/crypto/aa/aa_local.h"
echo 'int aa_private(void) { return 1; }' > "$src/crypto/aa/aa_lib.c"
printf '#include "crypto/aa/aa_local.h"\nint bb_fn(void) { return aa_private(); }\n' > "$src/crypto/bb/bb_lib.c"
printf '#include "crypto/aa/aa_local.h"\nint cc_fn(void) { return aa_private(); }\n' > "$src/crypto/cc/cc_lib.c"
# bb's table reaches bb_errors.inc only; bb_extra_errors.inc is left out.
printf '#define OV_ERR_TABLE_ROWS "crypto/bb/bb_rows.inc"\n' > "$src/crypto/bb/bb_err.c"
printf '#include "crypto/bb/bb_errors.inc"\n#if __has_include("crypto/bb/bb_more.inc")\n#endif\n' \
  > "$src/crypto/bb/bb_rows.inc"
touch "$src/crypto/bb/bb_errors.inc" "$src/crypto/bb/bb_extra_errors.inc"
for f in aa/aa_lib bb/bb_lib cc/cc_lib; do
  "$cc" -c -I"$src" "$src/crypto/$f.c" -o "$tmp/obj/$(basename $f).o"
done
{
  printf 'shared\tcrypto/internal\n'
  printf 'family\taa\tcrypto/aa\tcryptcore\t\t\t%s\n' "$tmp/obj/aa_lib.o"
  printf 'family\tbb\tcrypto/bb\tcryptcore\t\t\t%s\n' "$tmp/obj/bb_lib.o"
  printf 'family\tcc\tcrypto/cc\tcryptcore\t\taa\t%s\n' "$tmp/obj/cc_lib.o"
} > "$tmp/families.txt"
out=$(python3 "$check" "$tmp/families.txt" "$src" || true)
echo "$out"
grep -q 'crypto/bb/bb_lib.c: includes crypto/aa/aa_local.h, private to family aa, which family bb does not list in USES' <<<"$out"
grep -q 'family bb calls family aa (aa_private) but does not list it in USES' <<<"$out"
grep -q 'ov_family(bb ... USES aa)' <<<"$out"
grep -q 'crypto/bb/bb_extra_errors.inc: error rows that no table of family bb includes' <<<"$out"
grep -q 'crypto/bb/bb_rows.inc: error rows under a preprocessor condition' <<<"$out"
! grep -q 'cc_lib\|family cc' <<<"$out"
grep -q '4 problems' <<<"$out"
echo "layering check self-test passed"
