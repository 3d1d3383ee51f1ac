#!/usr/bin/env bash
# Builds the Debian package of every program built here and prints its path:
# build/package/folioset_VERSION_amd64.deb. Extra arguments go to the CMake configure step.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FOLIO_BUILD_DIR:-$root/build}"

bash "$root/scripts/build.sh" "$@"

out="$build/package"
rm -f "$out"/folioset_*.deb
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! (cd "$build" && cpack -G DEB -B "$out") >"$log" 2>&1; then
  cat "$log" >&2
  echo "package: cpack failed" >&2
  exit 1
fi
# dpkg-shlibdeps complains through cpack without failing it: show what it said.
grep -i "warning\|error" "$log" >&2 || true
ls "$out"/folioset_*_amd64.deb
