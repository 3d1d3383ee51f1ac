#!/usr/bin/env bash
# Makes the README's screenshots: builds folioset, assembles a sample program folder (the
# shipped one plus three sample projects), starts the window on it under Xvfb and takes one
# picture per page into docs/screenshots/ (or the folder given).
#
#   bash scripts/screenshots.sh [OUT_DIR]
#
# FOLIO_SCREENSHOT_DISPLAY=N takes display :N for Xvfb instead of the first free one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FOLIO_BUILD_DIR:-$root/build}"
out="${1:-$root/docs/screenshots}"

bash "$root/scripts/build.sh"
for tool in xvfb-run xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing (scripts/setup.sh)"; exit 1; }
done

work="$(mktemp -d)"
# The first start's picture names the source folder: show it where an editor would have it.
editor=/tmp/editor
[ -e "$editor" ] && { echo "screenshots: $editor is in the way"; exit 1; }
trap 'rm -rf "$work" "$editor"' EXIT
program="$work/program"
cmake -DSRC="$root/dist/data" -DDEST="$program" -P "$root/dist/assemble.cmake" >/dev/null
fresh="$editor/.local/share/folioset"
cmake -DSRC="$root/dist/data" -DDEST="$fresh" -P "$root/dist/assemble.cmake" >/dev/null

# Files of the program folder are cp1251 with CR LF; written here in UTF-8.
put() { mkdir -p "$(dirname "$program/$1")"; iconv -f utf-8 -t cp1251 | sed 's/\r*$/\r/' >"$program/$1"; }
add() { iconv -f utf-8 -t cp1251 | sed 's/\r*$/\r/' >>"$program/$1"; }

add db/authors.tbl <<'EOF'
100	Кузнецова Е.	kuzne
EOF
add db/aliases.tbl <<'EOF'
100	Кузнецова Елена
100	Елена Кузнецова
EOF
add db/projects.tbl <<'EOF'
1	Часы на станции	Project1	0
2	Герой нашего времени	Project2	0
3	Записки охотника	Project3	1
EOF
put folioset.ini <<'EOF'
[folders]
db=db
projects=projects
source=source
jobs=jobs
templates=templates

[options]
keepfiles=1
readlines=10
nametpl=%A - %N

[converters]
pdbmaker=pdbmaker
ztxtmaker=ztxtmaker

[outputs]
epub=1
fb2=1

[templates]
webform=bookform.html

[projects]
count=3
EOF
put projects/Project1/project.cfg <<'EOF'
[options]
AddHeaderCB=1
RecodeCB=0
NoDetectEncCB=0
PgAfterEmptyCB=0
CreatePDBCB=1
CreateZIPCB=1
CreateXMLCB=0
CreateWSLCB=1
ProcessCB=0
SCreatePDBCB=0
SCreateZIPCB=0
SImageSetCB=1
RBeforeCB=1
RAfterCB=0
SCreateWSLCB=0
VornProcessCB=1
StoryCB=1
AbzRadioGroup=0
InSeriesNoEdit=3
title=Кузнецова Е. - Часы на станции
[files]
source=station.txt
basename=kuzne_chasynastancii
[authors]
Кузнецова Е.=100
[genres]
Классическая проза=1
[series]
Русская классика=1
EOF
# The source names its author, so loading it on the files page finds her by her alias.
{ printf 'Елена Кузнецова\r\n' | iconv -f utf-8 -t cp1251; cat "$program/source/sample.txt"; } >"$program/projects/Project1/station.txt"
# Its cover, as "F4 выбр. картинку" leaves it: named after the basename, beside the source.
convert -size 240x360 gradient:'#2f4b6b'-'#b8c8d8' -font DejaVu-Serif -fill white -gravity north \
  -pointsize 34 -annotate +0+70 'Часы\nна станции' -pointsize 20 -annotate +0+290 'Елена Кузнецова' \
  "$program/projects/Project1/kuzne_chasynastancii.jpg"
put projects/Project1/description.txt <<'EOF'
Рассказ о смотрителе маленькой станции, его часах и девочке, которая ждала бабушку.
EOF
put projects/Project1/citate.txt <<'EOF'
- Сейчас без четверти, - ответил он и взглянул на циферблат, словно проверяя самого себя. - Подождем вместе.
EOF
put projects/Project1/rbefore.tbl <<'EOF'
expression	value
\.\.\.	…
EOF
# Two more as AddProject leaves them, each with an author; the third one processed and closed.
new_project='[options]
CreatePDBCB=1
CreateZIPCB=1
AddHeaderCB=1
VornProcessCB=1'
printf '%s\n[authors]\nЛермонтов М.=2\n' "$new_project" | put projects/Project2/project.cfg
printf '%s\nProcessCB=1\n[authors]\nТургенев И.=4\n' "$new_project" | put projects/Project3/project.cfg

mkdir -p "$out"
xvfb=(xvfb-run -a)
[ -n "${FOLIO_SCREENSHOT_DISPLAY:-}" ] && xvfb=(xvfb-run -n "$FOLIO_SCREENSHOT_DISPLAY")
# A display given by number is taken again only once the server before has let it go.
display_free() {
  [ -n "${FOLIO_SCREENSHOT_DISPLAY:-}" ] || return 0
  for _ in $(seq 50); do
    [ -e "/tmp/.X$FOLIO_SCREENSHOT_DISPLAY-lock" ] || return 0
    sleep 0.2
  done
}
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
# The window on the shipped folder as a first start shows it, then one picture per page of
# the sample: the window is found by its caption; the first project goes through the queue
# (the status bar says what was made), then each page is shown by a click on its tab.
display_free
"${xvfb[@]}" -s "-screen 0 1280x1024x24" bash -s "$build/bin/folioset" "$fresh" "$out" <<'EOF'
set -euo pipefail
"$1" --program-folder "$2" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
window="$(xdotool search --sync --onlyvisible --name "система подготовки книг" | head -1)"
sleep 2
import -window "$window" "$3/0-first-start.png"
EOF
display_free
"${xvfb[@]}" -s "-screen 0 1280x1024x24" bash -s "$build/bin/folioset" "$program" "$out" <<'EOF'
set -euo pipefail
"$1" --program-folder "$2" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
window="$(xdotool search --sync --onlyvisible --name "система подготовки книг" | head -1)"
sleep 2
xdotool windowmove "$window" 0 0
xdotool windowsize "$window" 1100 700
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
sleep 1
# From the tree into the page control.
xdotool key Tab
sleep 1
# The first project into the background queue ("Добавить проект в очередь обработки"): the
# status bar then says what was made.
xdotool mousemove --window "$window" 571 671 click 1
sleep 5
# The window let go of the project while it was queued: the editor takes it up again.
xdotool mousemove --window "$window" 100 9 click 1
sleep 1
# Each page by a click on its tab (the tabs' middles in a window 1100 wide).
names=(settings files authors genres description citation site)
tabs=(328 411 459 532 612 668 739)
for i in "${!names[@]}"; do
  xdotool mousemove --window "$window" "${tabs[$i]}" 9 click 1
  sleep 1
  import -window "$window" "$3/$((i + 1))-${names[$i]}.png"
done
EOF
ls "$out"
