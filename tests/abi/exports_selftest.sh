#!/usr/bin/env bash
# tests/abi/exports_selftest.sh CXX CHECK_SCRIPT: the export check must reject a library that
# exports a C++ symbol, exports a name no header declares, or calls operator new.
set -euo pipefail
cxx=$1 check=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/include"
printf '#define OV_API __attribute__((visibility("default")))\nOV_API int ov_declared(void);\n' > "$tmp/include/good.h"
cat > "$tmp/lib.cpp" <<'CPP'
#define OV_API __attribute__((visibility("default")))
extern "C" OV_API int ov_declared(void) { return 1; }
extern "C" OV_API int ov_undeclared(void) { return 2; }
OV_API int ov_cxx_export(int x) { return x; }
OV_API int* ov_make() { return new int(3); }
CPP
"$cxx" -shared -fPIC -fvisibility=hidden "$tmp/lib.cpp" -o "$tmp/libbad.so"
out=$(python3 "$check" "$tmp/libbad.so" "$tmp/include" cryptcore || true)
echo "$out"
grep -q 'C++ symbol exported: _Z13ov_cxx_exporti' <<<"$out"
grep -q 'not declared OV_API in a public header: ov_undeclared' <<<"$out"
grep -q 'imports C++ runtime symbol: _Znwm' <<<"$out"
! grep -q 'ov_declared$' <<<"$out"
echo "export check self-test passed"
