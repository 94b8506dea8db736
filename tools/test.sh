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
ctest --test-dir "$QUENDRIL_BUILD" --output-on-failure -j "$(nproc)" 2>&1 | tee "$log" || status=$?
grep -E '^[0-9]+% tests passed' "$log" | tail -n 1
exit "$status"
