#!/usr/bin/env bash
# folioset of a program folder under Xvfb: the site page, the project sent to the site, the
# browser window with the filled form, its button pressed. Screenshots go to DIR.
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
for i in $(seq 100); do xdotool search --name "." >/dev/null 2>&1 && break; sleep 0.2; done
sleep 3
win="$(xdotool search --onlyvisible --name "" | head -1)"
xdotool windowmove "$win" 0 0 windowsize "$win" 1100 700
sleep 1
import -window root "$shots/main.png"
