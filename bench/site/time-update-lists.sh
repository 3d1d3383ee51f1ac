#!/usr/bin/env bash
# `folio update-lists` with an author report of N authors (and small series and genre
# reports) served on loopback, as a whole process: CPU (user + system), wall and peak
# resident memory, medians of interleaved runs. With a second folio (an earlier build) the
# two run in turns on the same reports and their tables are compared byte for byte.
#
#   bash bench/site/time-update-lists.sh FOLIO [OTHER_FOLIO] [N=200000] [RUNS=5]
#
# The database is the shipped one (four alias patterns) whose "aliases.tbl" already holds
# the aliases of the first tenth of the authors, as after an earlier update.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
ours="$(realpath "$1")"; other="${2:+$(realpath "$2")}"; count="${3:-200000}"; runs="${4:-5}"
work="$(mktemp -d /tmp/folio-lists-bench.XXXXXX)"
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT

mkdir -p "$work/www"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 - "$work" "$count" "$port" "$root/dist/data/db" <<'PY'
import sys, os, shutil
work, count, port, db = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
syl = ["ва", "ло", "ми", "ре", "ку", "зо", "на", "те", "бу", "ша", "ги", "до", "пе", "са", "ны", "хо"]
def name(n, salt):
    out, v = "", n * 7 + salt
    while True:
        out += syl[v % 16]; v //= 16
        if v == 0: return out
lines = []
for i in range(count):
    s = name(i, 3); lines.append(f"{i + 1};{s[0].upper() + s[1:]};{name(i, 11).capitalize()}")
def put(file, text): open(f"{work}/www/{file}", "wb").write(text.encode("cp1251"))
put("authors", "<html><body><pre>\r\n" + "\r\n".join(lines) + "\r\n</pre></body></html>\r\n")
put("series", "1;Серия\r\n2;Другая серия\r\n")
put("groups", "1;Проза\r\n2;Поэзия\r\n")
os.makedirs(f"{work}/base")
shutil.copytree(db, f"{work}/base/db")
cfg = open(f"{db}/config.tbl", "rb").read().decode("cp1251")
url = f"http://127.0.0.1:{port}/"
cfg = cfg.replace("http://example.org/cgi-bin/reports.cgi?authors", url + "authors")
cfg = cfg.replace("http://example.org/cgi-bin/reports.cgi?series", url + "series")
cfg = cfg.replace("http://example.org/cgi-bin/reports.cgi?groups", url + "groups")
open(f"{work}/base/db/config.tbl", "wb").write(cfg.encode("cp1251"))
patterns = ["F N", "N F", "F C", "C F"]
def alias(p, f, n):
    out = ""
    for c in p:
        out += f if c == "F" else n if c == "N" else (n[0].upper() + "." if len(n) > 2 else "") if c == "C" else c
    return out
rows = []
for line in lines[: count // 10]:
    i, f, n = line.split(";")
    rows += [f"{i}\t{alias(p, f, n)}" for p in patterns]
with open(f"{work}/base/db/aliases.tbl", "ab") as t:
    t.write(("\r\n".join(rows) + "\r\n").encode("cp1251"))
PY
cp "$root/dist/data/folioset.ini" "$work/base/folioset.ini"
(cd "$work/www" && exec python3 -m http.server "$port" --bind 127.0.0.1 >/dev/null 2>&1) &
server=$!
for _ in $(seq 50); do curl -s -o /dev/null "http://127.0.0.1:$port/series" && break; sleep 0.1; done

measure() { # folio name -> appends "cpu wall rss" to $work/name
  rm -rf "$work/p-$2"; cp -r "$work/base" "$work/p-$2"
  /usr/bin/time -f "%U %S %e %M" -o "$work/time" "$1" --program-folder "$work/p-$2" update-lists >/dev/null 2>&1
  awk '{ printf "%.3f %.3f %d\n", $1 + $2, $3, $4 }' "$work/time" >> "$work/$2"
}
: > "$work/ours"; : > "$work/other"
for _ in $(seq "$runs"); do
  measure "$ours" ours
  [ -n "$other" ] && measure "$other" other
done
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
col() { awk -v c="$2" '{ print $c }' "$1" | median; }
echo "$count authors, $(($(wc -l < "$work/base/db/aliases.tbl") - 1)) aliases before; medians of $runs"
report() { printf "%-8s CPU %6.2f s  wall %6.2f s  peak %6.1f MiB\n" "$1" "$(col "$work/$1" 1)" "$(col "$work/$1" 2)" \
  "$(awk -v k="$(col "$work/$1" 3)" 'BEGIN { print k / 1024 }')"; }
report ours
wc -l < "$work/p-ours/db/aliases.tbl" | awk '{ print "aliases after: " $1 - 1 }'
if [ -n "$other" ]; then
  report other
  awk -v o="$(col "$work/ours" 1)" -v p="$(col "$work/other" 1)" 'BEGIN { printf "CPU ratio ours/other %.2f\n", o / p }'
  for t in authors aliases series genres; do
    cmp -s "$work/p-ours/db/$t.tbl" "$work/p-other/db/$t.tbl" && echo "$t.tbl: identical" || echo "$t.tbl: DIFFERS"
  done
fi
