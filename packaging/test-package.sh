#!/usr/bin/env bash
# The package test of the test suite: builds the package from the build folder into a
# folder of its own and checks it (check-package.sh).
#
#   test-package.sh BUILD_DIR DIST_DATA PROGRAM...
set -euo pipefail
build="$1"; shift
here="$(cd "$(dirname "$0")" && pwd)"
out="$build/packaging/test-package"
rm -rf "$out"
log="$out.log"
(cd "$build" && cpack -G DEB -B "$out") >"$log" 2>&1 || { cat "$log"; echo "FAIL: cpack"; exit 1; }
if grep -q "dpkg-shlibdeps.*\(warning\|error\)" "$log"; then
  grep "dpkg-shlibdeps" "$log"
  echo "FAIL: dpkg-shlibdeps did not find every dependency"
  exit 1
fi
debs=("$out"/folioset_*_amd64.deb)
bash "$here/check-package.sh" "${debs[0]}" "$@"
