#!/usr/bin/env bash
# tests/abi/families_selftest.sh CMAKE_DIR: configuring a tree with a directory under crypto/
# that no ov_family declares must fail and name the line to add; USES of an undeclared family
# and cryptcore using tlscore must fail too. The declared tree must configure.
set -euo pipefail
cmake_dir=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/src/crypto/aa" "$tmp/src/ssl"
echo 'int aa(void) { return 0; }' > "$tmp/src/crypto/aa/aa.c"
echo 'int tls(void) { return 0; }' > "$tmp/src/ssl/tls.c"
# Writes the test tree's CMakeLists.txt with the given family declarations.
project() {
  {
    echo 'cmake_minimum_required(VERSION 3.25)'
    echo 'project(FamiliesSelftest C)'
    echo "include($cmake_dir/OrvaneLibrary.cmake)"
    printf '%s\n' "$@"
    echo 'ov_check_families()'
  } > "$tmp/src/CMakeLists.txt"
}
configure() { cmake -S "$tmp/src" -B "$tmp/build-$1" > "$tmp/$1.log" 2>&1; }

project 'ov_family(aa)' 'ov_family(ssl DIR ssl LIBRARY tlscore USES aa)'
configure good || { cat "$tmp/good.log"; exit 1; }

mkdir -p "$tmp/src/crypto/bb"
! configure undeclared
grep -q 'crypto/bb is not a declared family' "$tmp/undeclared.log"
grep -q 'ov_family(bb USES' "$tmp/undeclared.log"
rmdir "$tmp/src/crypto/bb"

project 'ov_family(aa USES zz)' 'ov_family(ssl DIR ssl LIBRARY tlscore)'
! configure unknown
grep -q 'USES zz, which is not a declared family' "$tmp/unknown.log"

project 'ov_family(aa USES ssl)' 'ov_family(ssl DIR ssl LIBRARY tlscore)'
! configure upward
grep -q 'cryptcore code may not use ssl' "$tmp/upward.log"
echo "family declaration self-test passed"
