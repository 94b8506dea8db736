#!/usr/bin/env bash
# Installs what the editor needs (Debian 12), builds it and runs every test.
# The last line printed is ctest's summary.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_packages
build_editor

export QT_QPA_PLATFORM=offscreen
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
# A short run of every fuzz target; the long runs are tools/fuzz.sh SECONDS.
bash "$QUENDRIL_ROOT/tools/fuzz.sh" 5 || status=$?

# --- sanitized run: the whole suite once more under ASan + UBSan -----------
bash "$QUENDRIL_ROOT/tools/sanitize.sh" || status=$?
# ---------------------------------------------------------------------------

# --- Windows: the core, its tests and quendril-cli cross-built, run under Wine ---
bash "$QUENDRIL_ROOT/tools/windows.sh" || status=$?
# ---------------------------------------------------------------------------

ctest --test-dir "$QUENDRIL_BUILD" --output-on-failure -j "$(nproc)" 2>&1 | tee "$log" || status=$?
grep -E '^[0-9]+% tests passed' "$log" | tail -n 1
exit "$status"
