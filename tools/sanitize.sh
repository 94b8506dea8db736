#!/usr/bin/env bash
# Builds the whole tree once more with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan, or QUENDRIL_ASAN_BUILD) and runs every
# test in it. The first finding ends its test with an error; only findings
# inside system libraries, named in tools/sanitizers/, are suppressed.
# Prints ctest's summary of the sanitized run; exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUENDRIL_ASAN_BUILD:-$root/build-asan}
supp=$root/tools/sanitizers
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUENDRIL_GUI=ON -DQUENDRIL_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
ninja -C "$build" ${QUENDRIL_JOBS:+-j "$QUENDRIL_JOBS"} >/dev/null
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:suppressions=$supp/asan.supp"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp"
export QT_QPA_PLATFORM=offscreen
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
ctest --test-dir "$build" --output-on-failure -j "${QUENDRIL_JOBS:-$(nproc)}" >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  grep -E -A40 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log" | head -200 || true
  grep -E 'Failed|Timeout|Not Run' "$log" | head -40 || true
fi
echo "sanitized run (ASan + UBSan): $(grep -E '^[0-9]+% tests passed' "$log" | tail -n 1)"
exit "$status"
