#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/
# (or $FOLIO_BUILD_DIR) and runs every test there. Extra arguments go to ctest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export FOLIO_BUILD_DIR="${FOLIO_BUILD_DIR:-$root/build-sanitize}"

bash "$root/scripts/build.sh" -DFOLIO_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo

# A report ends the program with a failure; the leak check is off: Qt, fontconfig and the
# office's libraries keep their one-time allocations until the end, by design.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

exec bash "$root/scripts/test.sh" "$@"
