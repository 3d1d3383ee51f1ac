#!/usr/bin/env bash
# folioset of a program folder under Xvfb, driven with xdotool: the site page with a job in
# its queue, the send, "Добавить проект на сайт", the browser window with the filled form and
# its submission (Enter in the title field). Screenshots go to DIR. The positions are those of
# the window moved to 0,0 and sized 1000x640.
# Usage: site-demo-window.sh PROGRAM_FOLDER DIR
set -euo pipefail
prog="$1"; shots="$2"
mkdir -p "$shots"
export DISPLAY=:97 QTWEBENGINE_DISABLE_SANDBOX=1 QT_LOGGING_RULES="qt.webenginecontext.info=false"
export XDG_RUNTIME_DIR="$(mktemp -d)"; chmod 700 "$XDG_RUNTIME_DIR"
Xvfb :97 -screen 0 1280x1024x24 >/dev/null 2>&1 & xvfb=$!
sleep 1
"$prog/folioset" >/dev/null 2>&1 & app=$!
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
window() { for i in $(seq 100); do w="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)"; [ -n "$w" ] && { echo "$w"; return; }; sleep 0.2; done; return 1; }
main="$(window 'система подготовки книг')"
xdotool windowmove "$main" 0 0 windowsize "$main" 1000 640
sleep 1
echo "zip of another book" >"$prog/jobs/FTP/chehoa_step.zip"
xdotool mousemove 740 9 click 1          # the page "Связь с сайтом"
sleep 1.5
import -window root -crop 1000x640+0+0 "$shots/site-page.png"
xdotool mousemove 881 192 click 1        # "Отправить файлы в каталог FTP"
sleep 3
import -window root -crop 1000x640+0+0 "$shots/site-page-sent.png"
echo "after the send, jobs/FTP holds: $(ls "$prog/jobs/FTP" | tr '\n' ' ')"
xdotool mousemove 881 248 click 1        # "Добавить проект на сайт"
browser="$(window 'Отправка данных на сайт')"
sleep 4
import -window "$browser" "$shots/browser.png"
xdotool mousemove --window "$browser" 388 94 click 1   # the title field
xdotool key Return                                      # submits the form
sleep 3
import -window "$browser" "$shots/browser-posted.png"
xdotool key Escape                                      # the editor closes the window
sleep 2
import -window root -crop 1000x640+0+0 "$shots/after-send.png"
