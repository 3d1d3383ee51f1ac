#!/usr/bin/env bash
# Kills foliotext with SIGKILL at random moments while it writes a large book with -o, then
# checks that the output is the old book or the whole new one, and that the next run leaves
# no temporary file of the killed one.
#   fuzz/stress/kill-foliotext.sh FOLIOTEXT [ROUNDS]
set -uo pipefail
ft=$(realpath "$1"); rounds=${2:-50}
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
for i in $(seq 1 300000); do echo "Line $i of a book that is long enough to be joined up with the next."; done > "$work/big.txt"
"$ft" --mode off "$work/big.txt" -o "$work/ref.txt" || exit 1
echo old > "$work/old.txt"
survived=0; hit=0; failures=0
for round in $(seq 1 "$rounds"); do
    cp "$work/old.txt" "$work/book.txt"
    "$ft" --mode off "$work/big.txt" -o "$work/book.txt" 2>/dev/null &
    pid=$!
    sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.3f", r % 1100 / 1000 }')"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    bad=""
    cmp -s "$work/book.txt" "$work/old.txt" || cmp -s "$work/book.txt" "$work/ref.txt" || bad+=" torn"
    ls -A "$work" | grep -q '^\.book\.txt\.' && hit=$((hit + 1))
    echo x | "$ft" -o "$work/book.txt" || bad+=" next-run-failed"
    ls -A "$work" | grep -q '^\.book\.txt\.' && bad+=" temporary-left"
    if [ -z "$bad" ]; then survived=$((survived + 1)); else failures=$((failures + 1)); echo "round $round:$bad"; fi
done
echo "SIGKILLs survived cleanly: $survived of $rounds ($hit of them left a temporary file, removed by the next run)"
[ "$failures" = 0 ]
