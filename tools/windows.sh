#!/usr/bin/env bash
# Cross-builds the core, its tests and quendril-cli for Windows with MinGW-w64
# (cmake/mingw-w64-x86_64.cmake) and runs the tests under Wine in a fresh
# prefix, without a display. Run after the Linux build: one test compares the
# two command-line tools byte for byte. Prints what the build and the run took.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
windows_build=${QUENDRIL_WINDOWS_BUILD:-$QUENDRIL_ROOT/build-windows}
linux_cli=${QUENDRIL_LINUX_CLI:-$QUENDRIL_BUILD/src/cli/quendril-cli}

start=$SECONDS
cmake -S "$QUENDRIL_ROOT" -B "$windows_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_TOOLCHAIN_FILE="$QUENDRIL_ROOT/cmake/mingw-w64-x86_64.cmake" \
      -DQUENDRIL_GUI=OFF -DQUENDRIL_BENCH=OFF -DQUENDRIL_LINUX_CLI="$linux_cli"
ninja -C "$windows_build"
built=$SECONDS

prefix=$(mktemp -d)
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
trap 'wineserver -k 2> /dev/null || true; wineserver -w 2> /dev/null || true; rm -rf "$prefix"' EXIT
# The prefix is made and settled first (wineserver -w waits for every process
# it started); then the server and the prefix's services start here, not under
# a test, where they would keep the test's output open and ctest would wait.
wineboot --init > /dev/null 2>&1 < /dev/null
wineserver -w
wineserver -p
wine cmd /c exit > /dev/null 2>&1 < /dev/null
status=0
# On a loaded machine Wine now and then fails to start a test's process,
# which then fails at once with no output: a failed test runs once more.
ctest --test-dir "$windows_build" --output-on-failure -j "$(nproc)" --repeat until-pass:2 \
      > "$prefix/ctest.log" 2>&1 || status=$?
# Failures, skips and the summary; the passed cases are only counted.
grep -vE '^ *(Start +[0-9]+:|[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed)' "$prefix/ctest.log" || true
echo "Windows: cross-build $((built - start)) s, Wine run $((SECONDS - built)) s"
exit "$status"
