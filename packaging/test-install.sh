#!/usr/bin/env bash
# The install test of the test suite: installs, upgrades and removes the package built by
# the package test (scripts/package-install-check.sh). It changes the machine, so it runs
# only where that is wanted: in CI (CI=true, a machine used for nothing else) or when
# FOLIO_TEST_PACKAGE_INSTALL=1, and only as root; elsewhere it is skipped.
#
#   test-install.sh BUILD_DIR
set -euo pipefail
build="$1"
here="$(cd "$(dirname "$0")" && pwd)"
if [ "${CI:-}" != true ] && [ "${FOLIO_TEST_PACKAGE_INSTALL:-}" != 1 ]; then
  echo "skipped: installs on this machine; set FOLIO_TEST_PACKAGE_INSTALL=1 to run it"
  exit 77
fi
[ "$(id -u)" -eq 0 ] || { echo "skipped: needs root"; exit 77; }
debs=("$build"/packaging/test-package/folioset_*_amd64.deb)
exec bash "$here/../scripts/package-install-check.sh" "${debs[0]}"
