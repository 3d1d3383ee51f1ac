#!/usr/bin/env bash
# pdbmaker and ztxtmaker each beside `gzip -9` of the same text, as whole processes, in
# interleaved rounds: medians of CPU (user + system), wall time and peak resident memory.
# With BEFORE_BIN_DIR, another build's converters run in the same rounds.
#
#   bash bench/converters/time-vs-gzip.sh [BIN_DIR=build/bin] [TEXT] [ROUNDS=7] [BEFORE_BIN_DIR]
#
# TEXT defaults to the shared corpus's book-wrapped.txt; the 50 MB text of
# bench/pipeline/time-process.sh is the project's processed text in its program folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
bin="$(realpath "${1:-$root/build/bin}")"
text="$(realpath "${2:-$root/../shared/bench/book-wrapped.txt}")"
rounds="${3:-7}"
before="${4:+$(realpath "$4")}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

measure() { # name command... -> a line "cpu_s wall_s maxrss_kb" appended to $work/name
  local name=$1; shift
  /usr/bin/time -f "%U %S %e %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" ||
    { echo "$name failed: $(cat "$work/err")" >&2; exit 1; }
  awk '{ printf "%.3f %.3f %d\n", $1 + $2, $3, $4 }' "$work/time" >> "$work/$name"
}
runs=(pdbmaker ztxtmaker)
[ -n "$before" ] && runs+=("pdbmaker before" "ztxtmaker before")
for _ in $(seq "$rounds"); do
  measure pdbmaker "$bin/pdbmaker" "$text" "$work/book.pdb" Book
  measure gzip sh -c "gzip -9 -c '$text' > '$work/text.gz'"
  measure ztxtmaker "$bin/ztxtmaker" -o "$work/book.wsl" -t Book "$text"
  if [ -n "$before" ]; then
    measure "pdbmaker before" "$before/pdbmaker" "$text" "$work/before.pdb" Book
    measure "ztxtmaker before" "$before/ztxtmaker" -o "$work/before.wsl" -t Book "$text"
  fi
done
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
col() { awk -v c="$2" '{ print $c }' "$work/$1" | median; }
size=$(stat -c %s "$text")
echo "text: $size bytes; $rounds interleaved rounds, medians"
printf "%-18s %9s %9s %9s %9s %12s %9s\n" program CPU "x gzip" wall "x gzip" "peak" "x text"
for name in gzip "${runs[@]}"; do
  awk -v n="$name" -v c="$(col "$name" 1)" -v w="$(col "$name" 2)" -v r="$(col "$name" 3)" \
      -v gc="$(col gzip 1)" -v gw="$(col gzip 2)" -v s="$size" \
      'BEGIN { printf "%-18s %8.2fs %9.2f %8.2fs %9.2f %8.1f MiB %9.3f\n", n, c, c / gc, w, w / gw, r / 1024, r * 1024 / s }'
done
if [ -n "$before" ]; then
  # The books are the same but for the database's two dates (bytes 37 to 44).
  for k in pdb wsl; do
    if { cmp -l "$work/book.$k" "$work/before.$k" || true; } | awk '$1 < 37 || $1 > 44 { bad = 1 } END { exit bad }' &&
       [ "$(stat -c %s "$work/book.$k")" = "$(stat -c %s "$work/before.$k")" ]; then
      echo "$k: the same book as before's"
    else
      echo "$k: DIFFERS from before's"
    fi
  done
fi
