#!/usr/bin/env bash
# Pictures of the editor with the example report open, on a virtual X server:
# OUT-map.png (page "Карта") and OUT-report.png (page "Отчет").
# Usage: tools/screenshot.sh [BUILD_DIR] [OUT]   (after tools/run.sh or a build;
# docs/screenshot.png is the page "Карта")
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build-release}
out=${2:-${TMPDIR:-/tmp}/quendril-screenshot}
app=$build/src/app/quendril
[ -x "$app" ] || { echo "no editor at $app: build it first" >&2; exit 1; }
printf '[COMMON]\nFileNameRep=%s\n' "$root/examples/kelvara.rep" > "$build/src/app/Quendril.ini"

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  app=$1; out=$2
  "$app" & pid=$!
  wid=$(xdotool search --sync --name "Vexmor" | head -n 1)
  xdotool windowmove "$wid" 0 0 windowsize "$wid" 1280 800
  sleep 2
  import -window root "$out-map.png"
  xdotool mousemove --window "$wid" 85 12 click 1
  sleep 1
  import -window root "$out-report.png"
  kill "$pid"
' bash "$app" "$out"
