#!/usr/bin/env bash
# scripts/setup.sh against stand-ins for dpkg-query and apt-get (the real ones would change the
# machine): which packages count as there, and a lock held by another apt run is waited for.
# Usage: SetupScriptTest.sh PATH/TO/setup.sh
set -uo pipefail
setup="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$work/bin"
# dpkg-query -W -f=... NAME: the status from $work/status (lines "NAME STATUS..."), else unknown.
cat > "$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
name="${!#}"
line="$(grep -m1 "^$name " "$STUB_DIR/status")" || { echo "dpkg-query: no packages found matching $name" >&2; exit 1; }
printf '%s\n' "${line#* }"
STUB
# apt-get: records its arguments; fails as a held lock makes it fail while $work/locked-runs
# counts above zero.
cat > "$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "$*" >> "$STUB_DIR/apt-calls"
n="$(cat "$STUB_DIR/locked-runs" 2>/dev/null || echo 0)"
if [ "$n" -gt 0 ]; then
  echo $((n - 1)) > "$STUB_DIR/locked-runs"
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
  echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
  exit 100
fi
exit 0
STUB
# As root, so that no sudo is asked for.
printf '#!/bin/sh\necho 0\n' > "$work/bin/id"
chmod +x "$work/bin/"*
export STUB_DIR="$work" FOLIO_SETUP_LOCK_PAUSE=0.1
run_setup() { PATH="$work/bin:$PATH" bash "$setup" > "$work/out" 2>&1; }

# Every package the script names, with the status given for all of them.
all_packages() { sed -n '/^packages=(/,/^)/p' "$setup" | sed 's/#.*//' | tr ' ' '\n' | grep -E '^[a-z0-9][a-z0-9.+-]+$' | grep -v '^packages'; }
statuses() { all_packages | while read -r p; do echo "$p $1"; done > "$work/status"; }

# 1. Packages that are there in any of dpkg's states after unpacking: nothing to install.
for state in "install ok installed" "hold ok installed" "install ok triggers-pending" \
             "install ok triggers-awaited" "install ok unpacked" "install ok half-configured"; do
  statuses "$state"
  rm -f "$work/apt-calls"
  run_setup || fail "'$state': setup failed: $(cat "$work/out")"
  [ ! -e "$work/apt-calls" ] || fail "'$state' counted as missing: apt-get $(cat "$work/apt-calls")"
done

# 2. Packages that are not there: installed.
statuses "install ok installed"
sed -i 's/^xdotool .*/xdotool deinstall ok config-files/; s/^hyperfine .*/hyperfine install reinstreq half-installed/' "$work/status"
rm -f "$work/apt-calls"
run_setup || fail "install: setup failed: $(cat "$work/out")"
grep -q "install.* hyperfine xdotool" "$work/apt-calls" 2>/dev/null ||
  fail "missing packages not installed: $(cat "$work/apt-calls" 2>/dev/null)"

# 3. Another apt run holds the lock for the next three calls: waited for, then installed.
rm -f "$work/apt-calls"
echo 3 > "$work/locked-runs"
run_setup || fail "lock: setup gave up: $(cat "$work/out")"
grep -q "install.* hyperfine xdotool" "$work/apt-calls" 2>/dev/null || fail "lock: nothing installed after the wait"

# 4. Any other failure of apt-get is not waited for: it ends the script with apt's message.
cat > "$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "$*" >> "$STUB_DIR/apt-calls"
echo "E: Unable to locate package xdotool" >&2
exit 100
STUB
rm -f "$work/apt-calls"
if run_setup; then fail "a failing apt-get reported as success"; fi
grep -q "Unable to locate package" "$work/out" || fail "apt's message not shown: $(cat "$work/out")"
[ "$(wc -l < "$work/apt-calls")" -le 2 ] || fail "a failure that is not the lock was retried"

[ "$failures" -eq 0 ] && echo "setup.sh: all cases passed"
exit $((failures > 0))
