#!/usr/bin/env bash
# The site exchange end to end on loopback: a program folder copied from build/program/, a
# small site (the three reference reports and the form's receiver) and an FTP account, then
#   folio update-lists, folio add + process (the book's files), folio upload,
# and, when SCREENSHOTS=DIR is set, folioset under Xvfb: the site page, "Добавить проект на
# сайт", the browser window, its form submitted to the loopback site.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FOLIO_BUILD_DIR:-$root/build}"
servers="$root/tests/support/servers"
work="$(mktemp -d /tmp/folio-site-demo.XXXXXX)"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

prog="$work/program"
cp -r "$build/program" "$prog"
mkdir -p "$work/site" "$work/ftp/books"
to1251() { iconv -f utf-8 -t cp1251; }
printf '<html><body><pre>\r\n5;Классика\r\n6;Фантастика\r\n</pre></body></html>\r\n' | to1251 >"$work/site/series"
printf '1;Проза\r\n\r\n2;Поэзия\r\n' | to1251 >"$work/site/groups"
printf '<html><body><pre>\r\n3;Толстой;Лев\r\n4;Чехов;Антон\r\n</pre>\r\n' | to1251 >"$work/site/authors"

/usr/bin/python3 "$servers/report_server.py" "$work/site" >"$work/site.port" & pids+=($!)
/usr/bin/python3 "$servers/ftp_server.py" "$work/ftp" editor 'p@ss word' >"$work/ftp.port" 2>/dev/null & pids+=($!)
for f in site ftp; do for i in $(seq 100); do [ -s "$work/$f.port" ] && break; sleep 0.1; done; done
site="http://127.0.0.1:$(head -1 "$work/site.port")"
ftpport="$(head -1 "$work/ftp.port")"

# The site's addresses and the FTP account in the program folder's settings.
{
  printf 'id_config\tcf_name\tcf_value\r\n'
  printf 'site\tauthor\t%s/cgi-bin/reports.cgi?authors\r\n' "$site"
  printf 'site\tseries\t%s/cgi-bin/reports.cgi?series\r\n' "$site"
  printf 'site\tgenres\t%s/cgi-bin/reports.cgi?groups\r\n' "$site"
  iconv -f cp1251 -t utf-8 "$root/dist/data/db/config.tbl" | grep -E '^(aliases|header)' | sed 's/$/\r/'
} | sed 's/\r\r$/\r/' | to1251 >"$prog/db/config.tbl"
sed -i "s|^host=.*|host=127.0.0.1:$ftpport|; s|^username=.*|username=editor|; s|^password=.*|password=p@ss word|; s|^userdir=.*|userdir=books|" "$prog/folioset.ini"
sed -i "s|^pdbmaker=.*|pdbmaker=pdbmaker|; s|^ztxtmaker=.*|ztxtmaker=ztxtmaker|" "$prog/folioset.ini"
sed -i "s|http://example.org/cgi-bin/addbook.cgi|$site/cgi-bin/addbook.cgi|" "$prog/templates/bookform.html"

folio() { echo "\$ folio $*"; "$prog/folio" --program-folder "$prog" "$@"; }
folio update-lists
printf 'Лев Толстой\r\n\r\nВойна и мир\r\n\r\nГлава первая\r\n\r\nЕщё в начале июля, в чрезвычайно жаркое время, под вечер, один молодой человек вышел из своей каморки.\r\n' | to1251 >"$prog/source/voyna.txt"
id="$(folio add "Война и мир" --source "$prog/source/voyna.txt" | tail -1)"
echo "$id"
cfg="$prog/projects/Project$id/project.cfg"
# The editor's choices on the metadata pages, from the lists just downloaded.
printf '[authors]\r\nТолстой Л.=3\r\n[genres]\r\nПроза=1\r\n[series]\r\nКлассика=5\r\n' | to1251 >>"$cfg"
sed -i 's/^\[options\]\r*$/&\nInSeriesNoEdit=2\r/' "$cfg"
printf 'Роман-эпопея о русском обществе.\r\n<p>Четыре тома & эпилог.</p>\r\n' | to1251 >"$prog/projects/Project$id/description.txt"
folio process "$id"
# The cover picture, as the files page places it when one is chosen.
base="$(grep -a '^basename=' "$cfg" | tr -d '\r' | cut -d= -f2)"
convert -size 120x160 xc:navy "$prog/projects/Project$id/$base.jpg"
cp "$prog/projects/Project$id/$base.jpg" "$prog/jobs/FTP/$base.jpg"
sed -i '/^SImageSetCB=/d; s/^\[options\]\r*$/&\nSImageSetCB=1\r/' "$cfg"
echo "\$ ls jobs/FTP"; ls "$prog/jobs/FTP"
folio upload
echo "\$ ls ftp/books"; ls -l "$work/ftp/books"
if [ -n "${SCREENSHOTS:-}" ]; then
  bash "$root/scripts/site-demo-window.sh" "$prog" "$SCREENSHOTS"
  echo "\$ cat site/posts.log"; cat "$work/site/posts.log" 2>/dev/null || echo "(nothing posted)"
  echo "decoded:"
  /usr/bin/python3 -c 'import sys, urllib.parse
for k, v in urllib.parse.parse_qsl(open(sys.argv[1]).readline().strip(), keep_blank_values=True, encoding="cp1251"):
    print("  %s = %r" % (k, v))' "$work/site/posts.log" 2>/dev/null || true
  echo "\$ folio projects"; "$prog/folio" --program-folder "$prog" projects
fi
echo "program folder: $prog"
echo "site log: $work/site/requests.log"
