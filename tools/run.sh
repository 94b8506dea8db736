#!/usr/bin/env bash
# Installs what the editor needs (Debian 12), builds it and starts it. The
# first start opens the bundled example report.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_packages
build_editor

app_dir=$QUENDRIL_BUILD/src/app
settings=$app_dir/Quendril.ini
if ! grep -qE '^FileNameRep=.*[^ ]' "$settings" 2>/dev/null; then
  printf '[COMMON]\nFileNameRep=%s\n' "$QUENDRIL_ROOT/examples/kelvara.rep" > "$settings"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting the editor on a virtual X server (xvfb-run)." >&2
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$app_dir/quendril"
fi
exec "$app_dir/quendril"
