#!/usr/bin/env bash
# pdbmaker and ztxtmaker beside Debian's txt2pdbdoc on the shared corpus, as whole processes
# (hyperfine), with the books' sizes as fractions of the input.
#
#   bash bench/converters/time-converters.sh [build dir] [text]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
text="${2:-$root/../shared/bench/book-wrapped.txt}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

"$build/bin/pdbmaker" "$text" "$out/p.pdb" "Book"
"$build/bin/ztxtmaker" -o "$out/z.wsl" -t "Book" "$text"
txt2pdbdoc Book "$text" "$out/t.pdb"
size() { stat -c %s "$1"; }
in=$(size "$text")
for f in p.pdb z.wsl t.pdb; do
  awk -v n="$(size "$out/$f")" -v d="$in" -v f="$f" 'BEGIN { printf "%-6s %9d bytes  %.3f of the input\n", f, n, n / d }'
done

hyperfine -N -w 2 -r 10 \
  -n pdbmaker "$build/bin/pdbmaker $text $out/p.pdb Book" \
  -n txt2pdbdoc "txt2pdbdoc Book $text $out/t.pdb" \
  -n ztxtmaker "$build/bin/ztxtmaker -o $out/z.wsl -t Book $text"
