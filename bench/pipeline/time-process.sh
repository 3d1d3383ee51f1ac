#!/usr/bin/env bash
# `folio process` of one project with every output (text, PDB, ZIP, zTXT) beside `gzip -9` of
# the same text, as whole processes: interleaved pairs, medians of CPU (user + system, the
# converters included), wall time and peak resident memory.
#
#   [EBOOKS=0] bash bench/pipeline/time-process.sh [BIN_DIR=build/bin] [MB=50] [PAIRS=7]
#
# BIN_DIR holds folio, pdbmaker and ztxtmaker. The source is the shared corpus repeated to MB
# megabytes (10^6 bytes) in cp1251, its first line naming the author, so that attaching it
# chooses him and the book gets its basename.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
bin="$(realpath "${1:-$root/build/bin}")"; mb="${2:-50}"; pairs="${3:-7}"
corpus="${FOLIO_BENCH_CORPUS:-$root/../shared/bench}"
work="$(mktemp -d /tmp/folio-process-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT

python3 - "$corpus" "$work/source.txt" "$mb" <<'PY'
import sys
corpus, out, mb = sys.argv[1], sys.argv[2], int(sys.argv[3])
books = [open(f"{corpus}/{n}", "rb").read() for n in ("book-wrapped.txt", "book2-wrapped.txt")]
text = bytearray("Александр Пушкин\r\n\r\n".encode("cp1251"))
i = 0
while len(text) < mb * 10**6:
    text += books[i % 2]
    i += 1
open(out, "wb").write(bytes(text))
PY

program="$work/program"
cp -r "$root/dist/data" "$program"
chmod -R u+w "$program"
# EBOOKS=0 leaves the EPUB and the FB2 out, so that only the text, PDB, ZIP and zTXT are timed.
if [ "${EBOOKS:-1}" = 0 ]; then sed -i 's/^\(epub\|fb2\)=1\r$/\1=0\r/' "$program/folioset.ini"; fi
folio="$bin/folio"
"$folio" --program-folder "$program" add Book --source "$work/source.txt" >/dev/null
config="$program/projects/Project1/project.cfg"
grep -q '^CreateWSLCB=' "$config" || sed -i 's/^\[options\]\r\?$/&\nCreateWSLCB=1\r/' "$config"
"$folio" --program-folder "$program" process 1 >/dev/null   # warms the page cache
text="$(ls "$program"/projects/Project1/*.txt | grep -v source)"
[ -n "$text" ] || { echo "no text file" >&2; exit 1; }
ls "$program/jobs/FTP/"*.pdb "$program/jobs/FTP/"*.zip "$program/projects/Project1/"*.wsl >/dev/null

measure() { # command... -> "cpu_s wall_s maxrss_kb"
  /usr/bin/time -f "%U %S %e %M" -o "$work/time" "$@" >/dev/null 2>&1
  awk '{ printf "%.3f %.3f %d\n", $1 + $2, $3, $4 }' "$work/time"
}
: > "$work/ours"; : > "$work/peer"
for _ in $(seq "$pairs"); do
  measure "$folio" --program-folder "$program" process 1 >> "$work/ours"
  measure sh -c "gzip -9 -c '$text' > '$work/text.gz'" >> "$work/peer"
done
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
col() { awk -v c="$2" '{ print $c }' "$1" | median; }
size=$(stat -c %s "$text")
ours_cpu=$(col "$work/ours" 1); peer_cpu=$(col "$work/peer" 1)
ours_wall=$(col "$work/ours" 2); peer_wall=$(col "$work/peer" 2)
ours_rss=$(col "$work/ours" 3)
echo "text: $size bytes; $pairs interleaved pairs, medians"
printf "%-22s %10s %10s %7s\n" measure "folio" "gzip -9" ratio
awk -v o="$ours_cpu" -v p="$peer_cpu" 'BEGIN { printf "%-22s %9.2fs %9.2fs %7.2f\n", "CPU (user+system)", o, p, o / p }'
awk -v o="$ours_wall" -v p="$peer_wall" 'BEGIN { printf "%-22s %9.2fs %9.2fs %7.2f\n", "wall", o, p, o / p }'
awk -v r="$ours_rss" -v s="$size" 'BEGIN { printf "%-22s %8.1f MiB (%.2f of the text)\n", "peak resident", r / 1024, r * 1024 / s }'
printf "sizes: zip %d, gzip -9 %d bytes\n" "$(stat -c %s "$program"/jobs/FTP/*.zip)" "$(stat -c %s "$work/text.gz")"
