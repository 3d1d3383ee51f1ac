#!/usr/bin/env bash
# CPU time (user + system) folioset needs to start on a program folder with N projects and on
# an empty one; the difference is what the projects cost at start-up.
#
# Usage: startup-cpu.sh FOLIOSET [N=2000] [RUNS=5]
# Each run starts the program (offscreen), waits until its CPU time stops growing (the window
# is up and idle), reads the CPU time from /proc and ends the program. Medians are reported.
set -euo pipefail
binary="$(realpath "$1")"; count="${2:-2000}"; runs="${3:-5}"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d /tmp/folio-startup.XXXXXX)"
trap 'rm -rf "$work"' EXIT
tick=$(getconf CLK_TCK)

cpu_ms() { # pid -> user+system CPU in ms
  awk -v t="$tick" '{ print int(($14 + $15) * 1000 / t) }' "/proc/$1/stat"
}

measure() { # folder -> CPU ms of one start
  (cd "$1" && QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.qpa.*=false' exec ./folioset >/dev/null 2>&1) &
  local pid=$! last=-1 now stable=0
  sleep 0.5
  while [ "$stable" -lt 4 ]; do
    sleep 0.25
    now=$(cpu_ms "$pid")
    if [ "$now" = "$last" ]; then stable=$((stable + 1)); else stable=0; fi
    last=$now
  done
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "$last"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

python3 "$here/make-projects.py" "$work/full" "$count"
python3 "$here/make-projects.py" "$work/empty" 0
cp "$binary" "$work/full/folioset"
cp "$binary" "$work/empty/folioset"

# Interleaved: an empty start, then a full one, RUNS times, so that both see the same load.
: > "$work/empty.ms"; : > "$work/full.ms"
for _ in $(seq "$runs"); do
  measure "$work/empty" >> "$work/empty.ms"
  measure "$work/full" >> "$work/full.ms"
done
empty=$(median < "$work/empty.ms")
full=$(median < "$work/full.ms")
echo "empty folder:    ${empty} ms CPU (median of $runs)"
echo "$count projects: ${full} ms CPU (median of $runs)"
echo "difference:      $((full - empty)) ms"
