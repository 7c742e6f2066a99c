#!/usr/bin/env bash
# tests/install/examples_test.sh BUILD_DIR SOURCE_DIR CC: installs into a scratch prefix, runs the
# installed orvane without any library path (its run path finds the libraries, also after the
# tree is moved), builds examples/ with pkg-config and with CMake, and runs each example against
# coreutils and the installed orvane; checks that the man pages are installed and linked.
set -euo pipefail
build=$1 src=$2 cc=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unset LD_LIBRARY_PATH
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$tmp/staged" > "$tmp/install.log"
mv "$tmp/staged" "$tmp/prefix"  # a moved tree still works: nothing records the install path
prefix=$tmp/prefix
orvane=$prefix/bin/orvane
"$orvane" version | grep -q '^Orvane 0\.9\.8' || fail "installed orvane does not start"
readelf -d "$orvane" | grep -q 'R.*PATH.*\$ORIGIN/\.\./' || fail "orvane has no \$ORIGIN run path"
echo abc | "$orvane" hash | grep -q "$(echo abc | sha256sum | cut -d' ' -f1)" || fail "installed hash"

pcdir=$(dirname "$(find "$prefix" -name cryptcore.pc | head -n 1)")
libdir=$(dirname "$(find "$prefix" -name 'libcryptcore.so' | head -n 1)")
export PKG_CONFIG_PATH=$pcdir
for e in hash_file crypt_file read_config decode_error; do
  # The run path is how a program finds a library installed outside the system directories.
  "$cc" -std=c99 -Wall -Wextra -Werror "$src/examples/$e.c" -o "$tmp/$e" \
    $(pkg-config --cflags --libs cryptcore) -Wl,-rpath,"$libdir"
done
cmake -S "$src/examples" -B "$tmp/cmake-examples" -G Ninja -DCMAKE_C_COMPILER="$cc" \
  -DCMAKE_PREFIX_PATH="$prefix" > "$tmp/cmake.log"
cmake --build "$tmp/cmake-examples" > "$tmp/cmake-build.log" || { cat "$tmp/cmake-build.log"; fail "CMake build"; }

cd "$tmp"
head -c 100000 /dev/urandom > data.bin
printf 'x' > one.bin
# hash_file: the digests coreutils computes.
[ "$(./hash_file data.bin one.bin)" = "$(sha256sum data.bin one.bin)" ] || fail "hash_file sha256"
[ "$(./hash_file -sha1 data.bin)" = "$(sha1sum data.bin)" ] || fail "hash_file -sha1"
[ "$(./hash_file -md5 one.bin)" = "$(md5sum one.bin)" ] || fail "hash_file -md5"
if ./hash_file missing.bin 2> err.txt; then fail "hash_file of a missing file succeeded"; fi
grep -q 'No such file' err.txt || fail "hash_file error text"

# crypt_file: the same layout as orvane encrypt, both ways; a wrong pass phrase leaves nothing.
export PASSPHRASE='correct horse'
./crypt_file -e data.bin data.enc
[ "$(head -c 8 data.enc)" = "Salted__" ] || fail "crypt_file header"
"$orvane" decrypt -e PASSPHRASE data.enc | cmp - data.bin || fail "orvane decrypts crypt_file"
"$orvane" encrypt -e PASSPHRASE data.bin > by-orvane.enc
./crypt_file -d by-orvane.enc back.bin && cmp back.bin data.bin || fail "crypt_file decrypts orvane"
if PASSPHRASE=wrong ./crypt_file -d data.enc wrong.bin 2> err.txt; then fail "wrong pass phrase accepted"; fi
[ ! -e wrong.bin ] || fail "a failed decryption left its output"
grep -q 'bad decrypt' err.txt || fail "wrong pass phrase error text"

# read_config: substitutions, quoting, a missing value and a syntax error with its line.
out=$(./read_config "$src/examples/example.cnf" server cert_dir)
[ "$(echo "$out" | head -n 1)" = "cert_dir = /srv/orvane/certs" ] || fail "read_config: $out"
echo "$out" | grep -qx '\[server\] greeting = hello,  world' || fail "read_config quoting: $out"
if ./read_config "$src/examples/example.cnf" server nope 2> err.txt; then fail "missing value found"; fi
grep -q 'group=server name=nope' err.txt || fail "missing value error data"
printf 'a = 1\n[broken\n' > broken.cnf
if ./read_config broken.cnf x y 2> err.txt; then fail "broken file loaded"; fi
grep -q '^broken.cnf:2: syntax error' err.txt || fail "syntax error line: $(cat err.txt)"

# decode_error: a failure on purpose, and a code given.
./decode_error | grep -q '^BN_div failed at ' || fail "decode_error without arguments"
./decode_error 2006D080 | grep -q '^error:2006D080:BIO routines:' || fail "decode_error CODE"
[ "$(./decode_error 0306B067 | head -n 1)" = "$("$orvane" error 0306B067)" ] || fail "decode_error and orvane error differ"

# Man pages: one per family, and every function name leads to its family's page.
if [ -d "$build/docs/man" ]; then
  man3=$prefix/share/man/man3
  [ -f "$prefix/share/man/man7/orvane.7" ] || fail "guide not installed"
  [ -f "$prefix/share/man/man1/orvane.1" ] || fail "orvane(1) not installed"
  [ "$(cat "$man3/BIO_new.3")" = ".so man3/orvane-bio.3" ] || fail "BIO_new link page"
  [ -f "$man3/orvane-bio.3" ] || fail "BIO page not installed"
  if command -v man > /dev/null; then
    MANWIDTH=80 man -M "$prefix/share/man" EVP_DigestInit_ex 2> /dev/null | grep -q 'EVP_DigestInit_ex' \
      || fail "man EVP_DigestInit_ex"
  fi
fi
echo "installed orvane, examples and man pages work"
