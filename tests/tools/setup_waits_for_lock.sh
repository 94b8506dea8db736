#!/usr/bin/env bash
# install_packages passes apt-get a lock timeout and says that it may wait;
# apt-get and sudo are stand-ins that record how they were called.
set -euo pipefail
root=$1
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
cat >"$stubs/apt-get" <<STUB
#!/usr/bin/env bash
echo "apt-get \$*" >>"$stubs/calls"
STUB
printf '#!/usr/bin/env bash\nexec "$@"\n' >"$stubs/sudo"
chmod +x "$stubs/apt-get" "$stubs/sudo"
output=$(PATH="$stubs:$PATH" bash -c 'source "$1/tools/setup.sh"; QUENDRIL_PACKAGES=(quendril-no-such-package); install_packages' bash "$root")
fail() { echo "FAIL: $*"; echo "output: $output"; cat "$stubs/calls" 2>/dev/null; exit 1; }
grep -q "waits for it" <<<"$output" || fail "no word that it waits"
[ "$(grep -c -- '-o DPkg::Lock::Timeout=300' "$stubs/calls")" -eq 2 ] || fail "update and install must both wait"
grep -q -- 'install -y quendril-no-such-package' "$stubs/calls" || fail "the missing package was not installed"
echo "ok"
