#!/usr/bin/env bash
# Pictures of the editor with the example report, on a virtual X server with
# a window manager:
#   OUT.png         the page "Карта" at the first start (the designed layout)
#   OUT-report.png  the page "Отчет", its lines numbered
#   OUT-map.png     the page "Карта" at a later start, with the panes as a
#                   user left them (the races table in view)
# The report is copied into an ordinary user's folder first, so the status
# bar shows the path a user would see (REPORT_DIR, /home/gm/Отчеты unless set).
# Usage: tools/screenshot.sh [BUILD_DIR] [OUT]   (after tools/run.sh or a build;
# docs/screenshot.png and docs/screenshot-map.png are OUT.png and OUT-map.png)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build-release}
out=${2:-${TMPDIR:-/tmp}/quendril-screenshot}
app=$build/src/app/quendril
[ -x "$app" ] || { echo "no editor at $app: build it first" >&2; exit 1; }
report_dir=${REPORT_DIR:-/home/gm/Отчеты}
mkdir -p "$report_dir"
cp "$root/examples/kelvara.rep" "$report_dir/kelvara.rep"
ini=$build/src/app/Quendril.ini

# shoot SETTINGS NAME PAGE...: starts the editor with these settings and takes
# a picture of each page asked for (0 "Карта", 1 "Отчет") as NAME, NAME-report.
shoot() {
  printf '%b' "$1" > "$ini"
  xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    app=$1; name=$2; shift 2
    openbox 2>/dev/null & wm=$!
    sleep 1
    "$app" & pid=$!
    wid=$(xdotool search --sync --name "Vexmor" | head -n 1)
    sleep 2
    for page in "$@"; do
      if [ "$page" = 1 ]; then
        xdotool mousemove --window "$wid" 85 12 click 1
        sleep 1
        import -window root "$name-report.png"
      else
        import -window root "$name.png"
      fi
    done
    kill "$pid" "$wm"
  ' bash "$app" "$2" "${@:3}"
}

common="[COMMON]\nFileNameRep=$report_dir/kelvara.rep\n"
shoot "$common" "$out" 0 1
shoot "$common[WINDOW]\nUpperPane=520\nMapWidth=520\nWidth=1280\nHeight=800\nMaximized=1\n" "$out-later" 0
mv "$out-later.png" "$out-map.png"
