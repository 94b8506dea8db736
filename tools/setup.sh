# Shared by run.sh and test.sh: the Debian packages the editor needs, and the build.
# Sourced, not run.

QUENDRIL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QUENDRIL_BUILD=$QUENDRIL_ROOT/build-release
QUENDRIL_PACKAGES=(qt6-base-dev cmake g++ ninja-build libgtest-dev libbenchmark-dev
                   qt6-translations-l10n fonts-dejavu-core xvfb xauth xdotool imagemagick
                   clang-14 libclang-rt-14-dev
                   acl attr g++-mingw-w64-x86-64 wine64
                   dpkg-dev desktop-file-utils appstream shared-mime-info man-db)

# Installs only what is missing, so a second run needs no network.
install_packages() {
  local missing=() package
  for package in "${QUENDRIL_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]}"
  # A machine that updates itself may hold the package manager's lock: wait
  # for it rather than fail at once.
  local wait=(-o DPkg::Lock::Timeout=300)
  echo "(if another installation is running, this waits for it up to 5 minutes)"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${wait[@]}" update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${wait[@]}" install -y "${missing[@]}"
}

build_editor() {
  cmake -S "$QUENDRIL_ROOT" -B "$QUENDRIL_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENDRIL_GUI=ON
  ninja -C "$QUENDRIL_BUILD"
}
