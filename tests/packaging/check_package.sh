#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it: its control
# fields, that it holds every file cmake --install installs, the desktop
# entry, the metainfo, the MIME type, the icons, the man pages, and both
# programs unpacked from it answering --version.
# Usage: check_package.sh BUILD_FOLDER VERSION APP_ID
set -euo pipefail
build=$1 version=$2 id=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"${CPACK:-cpack}" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack -G DEB"; }
shopt -s nullglob
debs=("$work/out/quendril_${version}_"*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one quendril_${version}_*.deb, found: $(ls "$work/out")"
deb=${debs[0]}
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quendril ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[[ "$(field Maintainer)" == *"<"*"@"*">" ]] || fail "Maintainer: $(field Maintainer)"
[ "$(field Description | wc -l)" -gt 1 ] || fail "no long Description"
! field Description | grep -q '.\{80\}' || fail "a Description line of 80 characters or more"
depends=$(field Depends)
echo "Depends: $depends"
# Found by dpkg-shlibdeps in the programs, not written by hand.
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  [[ "$depends" == *"$library ("* ]] || fail "Depends lacks $library with a version"
done

# Every installed file is in the package.
DESTDIR="$work/installed" "${CMAKE:-cmake}" --install "$build" --prefix /usr >/dev/null
(cd "$work/installed" && find . ! -type d | sed 's|^\.||' | sort) >"$work/installed.txt"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\.||' | sort >"$work/packaged.txt"
missing=$(comm -23 "$work/installed.txt" "$work/packaged.txt")
[ -z "$missing" ] || fail "installed but not in the package: $missing"
echo "files: $(wc -l <"$work/installed.txt") installed, all in the package"

root=$work/root
dpkg-deb -x "$deb" "$root"
share=$root/usr/share
desktop=$share/applications/$id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Exec=quendril %f' "$desktop" || fail "the desktop entry does not open a file given to it"
mime=$(sed -n 's/^MimeType=\(.*\);$/\1/p' "$desktop")
grep -q "<mime-type type=\"$mime\">" "$share/mime/packages/$id.xml" || fail "the desktop entry's $mime is not defined"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
cp -r "$share/mime" "$work/mime"
update-mime-database "$work/mime" >/dev/null || fail "update-mime-database"

for side in 16 32 48 64 128 256; do
  icon=$share/icons/hicolor/${side}x$side/apps/$id.png
  [ "$(identify -format %wx%h "$icon")" = "${side}x$side" ] || fail "$icon is not $side pixels"
done
for page in quendril quendril-cli; do
  warnings=$(MANWIDTH=80 man --warnings -l "$share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man page $page: $warnings"
done
[ -s "$share/doc/quendril/copyright" ] || fail "no copyright file"

# No display is needed to ask for the version.
for program in quendril quendril-cli; do
  answer=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/$program" --version)
  [ "$answer" = "$program $version" ] || fail "$program --version: $answer"
done
echo "package checked: both programs answer $version"
