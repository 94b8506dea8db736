#!/usr/bin/env bash
# Builds a Release tree (build-bench, or the folder given first), runs the core,
# the window and the memory benchmark suites and prints their summary tables at the end.
# Further arguments go to every suite (e.g. --benchmark_filter=Open).
# Exits non-zero when a target was missed; every suite runs either way.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

build=$QUENDRIL_ROOT/build-bench
if [ $# -gt 0 ] && [[ $1 != -* ]]; then
  build=$1
  shift
fi

install_packages
cmake -S "$QUENDRIL_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENDRIL_BENCH=ON >/dev/null
ninja -C "$build"
if [ ! -x "$build/bench/bench_suite" ]; then
  echo "bench_suite was not built: is Google Benchmark (libbenchmark-dev) installed?" >&2
  exit 2
fi

export QT_QPA_PLATFORM=offscreen
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
status=0
"$build/bench/bench_suite" "$@" | tee "$logs/core" || status=1
if [ -x "$build/bench/bench_window" ]; then
  "$build/bench/bench_window" "$@" 2> >(grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR >&2) | tee "$logs/window" || status=1
else
  echo "bench_window was not built (no Qt 6 Widgets): the window suite is skipped" | tee "$logs/window"
fi
"$build/bench/bench_memory" "$@" | tee "$logs/memory" || status=1

echo
echo "=== Summary, $(date -u +%Y-%m-%d) on $(nproc) CPUs ==="
sed -n '/^Core suite/,$p' "$logs/core"
echo
sed -n '/^Window suite/,$p;/was not built/p' "$logs/window"
echo
sed -n '/^Memory suite/,$p' "$logs/memory"
exit "$status"
