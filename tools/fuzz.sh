#!/usr/bin/env bash
# Build the fuzz targets with clang (ASan + UBSan) and run each for SECONDS
# (default 10), seeded from the test fixtures. Usage: tools/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-10}
shift || true
build=${QUENDRIL_FUZZ_BUILD:-$root/build-fuzz}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="$(command -v clang++-14 || command -v clang++)" -DQUENDRIL_FUZZ=ON -DQUENDRIL_GUI=OFF \
  -DQUENDRIL_BENCH=OFF -DBUILD_TESTING=OFF >/dev/null
ninja -C "$build" >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$build"/fuzz/fuzz_*; do targets+=("$(basename "$exe")"); done
fi
status=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  # Seeds: every fixture report and anything the target's own seed folder holds.
  find "$root/tests/fixtures" "$root/examples" -type f -size -200k -exec cp -n {} "$corpus"/ \; 2>/dev/null || true
  [ -d "$root/fuzz/seeds/$target" ] && cp -n "$root/fuzz/seeds/$target"/* "$corpus"/ 2>/dev/null || true
  log="$build/$target.log"
  if "$build/fuzz/$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$build/$target-" "$corpus" >"$log" 2>&1; then
    runs=$(grep -Eo 'Done [0-9]+ runs' "$log" | tail -1 || true)
    echo "fuzz $target: ok (${runs:-no summary})"
  else
    echo "fuzz $target: FAILED, see $log"; tail -30 "$log"; status=1
  fi
done
exit $status
