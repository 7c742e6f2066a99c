#!/usr/bin/env bash
# scripts/fuzz.sh BUILD_DIR [SECONDS]: runs every libFuzzer target of a -DOV_FUZZ=ON build for a
# bounded time, starting from a copy of its seed corpus; targets run in parallel, one per core.
# The mutation seed is fixed (OV_FUZZ_SEED, default 1), so a run explores the same inputs in the
# same order each time, as far as its time allows.
set -euo pipefail
build=$1
seconds=${2:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
one() {
  local name=$1 work
  work=$(mktemp -d)
  mkdir -p "$work/corpus"
  [ -d "$root/tests/fuzz/corpus/$name" ] && cp -r "$root/tests/fuzz/corpus/$name/." "$work/corpus/"
  if "$build/tests/fuzz/fuzz_$name" -seed="${OV_FUZZ_SEED:-1}" -max_total_time="$seconds" \
       -rss_limit_mb=2048 -timeout=10 \
       -artifact_prefix="$work/" "$work/corpus" > "$work/log" 2>&1; then
    echo "fuzz $name: ok ($(grep -c '' "$work/log") log lines)"
    rm -rf "$work"
  else
    echo "fuzz $name: FAILED"
    tail -n 60 "$work/log"
    ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* 2>/dev/null || true
    return 1
  fi
}
export -f one
export root build seconds
tr ';' '\n' < "$build/fuzz_targets.txt" | grep -v '^$' | xargs -P "${OV_JOBS:-$(nproc)}" -I{} bash -c 'one {}'
