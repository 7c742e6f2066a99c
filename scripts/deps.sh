#!/usr/bin/env bash
# scripts/deps.sh [build|test|bench]: installs, with apt-get, what building (and testing or
# benchmarking) needs on Debian 12. Packages already present are not fetched again.
set -euo pipefail
kind=${1:-test}
pkgs=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev ccache python3 pkg-config pandoc)
if [ "$kind" != build ]; then
  # Independent oracles and peers used by the test suite (never another toolkit of this API).
  pkgs+=(valgrind gnutls-bin nettle-bin python3-pycryptodome python3-pyasn1 python3-cryptography-vectors python3-gmpy2 pari-gp
         libcrypto++-dev libcrypto++-utils libgcrypt20-dev nettle-dev dumpasn1 golang-go perl
         libnss3-tools)
fi
if [ "$kind" = bench ]; then
  pkgs+=(libbenchmark-dev nettle-dev libgcrypt20-dev libcrypto++-dev libmbedtls-dev libgmp-dev)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
