#!/usr/bin/env bash
# How long a costly replacement expression holds processing: foliotext applies a one-row table
# "(.*,)*Ж" (a plausible typo) to a 5 MB book, once as it is (commas everywhere: the backtracking
# is exponential and PCRE2's match limit ends it) and once with its commas turned into semicolons
# (each search stays under that limit, but there is one per character: only the time budget of
# the table run ends it). Prints wall time, exit status, the message and the maximum RSS.
# A run is cut off after LIMIT seconds (default 600). Usage: time-costly-expressions.sh FOLIOTEXT [BOOK]
set -uo pipefail
tool=${1:?usage: time-costly-expressions.sh FOLIOTEXT [BOOK]}
book=${2:-$(dirname "$0")/../../../shared/bench/book-wrapped.txt}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$book" "$work" <<'PY'
import sys
src = open(sys.argv[1], 'rb').read()
text = (src * (5 * 1024 * 1024 // len(src) + 1))[:5 * 1024 * 1024]
open(sys.argv[2] + '/commas.txt', 'wb').write(text)
open(sys.argv[2] + '/no-commas.txt', 'wb').write(text.replace(b',', b';'))
# "Ж" is 0xC6 in cp1251.
open(sys.argv[2] + '/costly.tbl', 'wb').write(b'expression\tvalue\r\n(.*,)*\xc6\tx\r\n')
PY

for input in commas no-commas; do
  t0=${EPOCHREALTIME/./}
  /usr/bin/time -f %M -o "$work/rss" timeout "${LIMIT:-600}" "$tool" --before "$work/costly.tbl" -o "$work/out.txt" "$work/$input.txt" \
    2> "$work/err"
  status=$?
  t1=${EPOCHREALTIME/./}
  awk -v l="$input" -v us="$(( t1 - t0 ))" -v st="$status" -v kb="$(tail -1 "$work/rss")" \
    'BEGIN { printf "%-10s %6.1f s  exit %d  max RSS %.1f MiB\n", l, us / 1e6, st, kb / 1024 }'
  echo "  $(grep -v '^Command exited' "$work/err" | head -1)"
done
