#!/usr/bin/env bash
# Installs the package on this machine, starts it as a new user, upgrades it over itself and
# removes it, checking each step and that the editor's data outlives all of it:
#
#   bash scripts/package-install-check.sh [DEB]
#
# Without DEB it builds one first (scripts/package.sh). Needs root. Refuses to run where a
# folioset package is installed already (that one is not ours to remove). Whatever happens,
# the package it installed is removed at the end. FOLIO_SCREENSHOT=FILE keeps a screenshot of
# the first window.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

[ "$(id -u)" -eq 0 ] || { echo "install check: run as root"; exit 1; }
if dpkg-query -W -f='${Status}' folioset 2>/dev/null | grep -q "installed"; then
  echo "install check: a folioset package is installed already; not touching it"
  exit 1
fi
deb="${1:-}"
[ -n "$deb" ] || deb="$(bash "$root/scripts/package.sh" | tail -1)"
deb="$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")"

work="$(mktemp -d)"
installed=0
cleanup() {
  if [ "$installed" -eq 1 ]; then
    dpkg --purge folioset >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
step() { echo; echo "== $*"; }
apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 "$@"; }

step "install $(basename "$deb")"
installed=1
apt_get install -y --no-install-recommends "$deb" 2>&1 | grep -v "^\(Reading\|Building\) \|^(Reading database" || true
dpkg-query -W -f='${Status} ${Version}\n' folioset
dpkg-query -W -f='${Status}' folioset | grep -q "install ok installed" || { fail "not installed"; exit 1; }

step "installed files"
dpkg -L folioset | sort
programs=(folioset foliotext wordstrip)
for p in folio pdbmaker ztxtmaker; do
  dpkg -L folioset | grep -qx "/usr/bin/$p" && programs+=("$p")
done
for p in "${programs[@]}"; do
  [ "$(command -v "$p")" = "/usr/bin/$p" ] || fail "$p is not /usr/bin/$p on PATH"
  man -w "$p" >/dev/null 2>&1 || fail "man $p finds no page"
done
foliotext --help | head -1
wordstrip -v | head -1 || fail "wordstrip -v"
[ -w /usr/share/folioset/folioset.ini ] && [ "$(stat -c %U /usr/share/folioset/folioset.ini)" != root ] &&
  fail "the template is not root's"

# A new user: a home of his own, nothing in the environment pointing elsewhere.
home="$work/home"
mkdir -p "$home"
data="$home/.local/share/folioset"
runtime="$work/runtime"
mkdir -m 700 "$runtime"
as_new_user() {
  env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u QT_QPA_PLATFORM HOME="$home" XDG_RUNTIME_DIR="$runtime" "$@"
}

start_window() {
  # The window is started from the desktop menu's command; it stays until it is ended.
  local shot="${1:-}"
  as_new_user xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    folioset & pid=$!
    sleep 6
    [ -n "$1" ] && import -window root "$1"
    kill $pid 2>/dev/null; wait $pid 2>/dev/null; true' _ "$shot"
}

step "first start as a new user (HOME=$home)"
start_window "${FOLIO_SCREENSHOT:-}"
if [ -d "$data" ]; then
  (cd "$data" && find . | sort)
  cmp -s /usr/share/folioset/folioset.ini "$data/folioset.ini" || fail "the user's folioset.ini is not the template's"
  [ -f "$data/db/projects.tbl" ] || fail "no db/projects.tbl in the user's folder"
  [ -d "$data/jobs/FTP" ] || fail "no jobs/FTP in the user's folder"
  [ "$(stat -c %U "$data/folioset.ini")" = "$(id -un)" ] || fail "the user's files are not his"
else
  fail "the first start made no $data"
fi
[ -n "${FOLIO_SCREENSHOT:-}" ] && echo "screenshot: $FOLIO_SCREENSHOT"

# The console tool finds the same folder, and a book is made with the installed converters
# (found beside folio in /usr/bin, since the user's folder holds no programs).
if [[ " ${programs[*]} " == *" folio "* ]]; then
  step "folio as the same user: add a project with the sample source, process it"
  cp "$data/source/sample.txt" "$work/station.txt"
  id="$(as_new_user folio add "Часы на станции" --source "$work/station.txt")" || fail "folio add failed"
  echo "folio add: $id"
  # The author, as the authors page would store the editor's choice (a shipped author).
  printf '[authors]\r\n%s=1\r\n' "$(printf 'Пушкин А.' | iconv -f utf-8 -t cp1251)" >>"$data/projects/Project$id/project.cfg"
  as_new_user folio process "$id" || fail "folio process $id failed"
  as_new_user folio projects
  ls "$data/jobs/FTP"
  ls "$data/jobs/FTP"/*.pdb >/dev/null 2>&1 || fail "no PDB made by the installed pdbmaker"
  ls "$data/jobs/FTP"/*.zip >/dev/null 2>&1 || fail "no ZIP made"
  for pdb in "$data"/jobs/FTP/*.pdb; do
    [ "$(dd if="$pdb" bs=1 skip=60 count=8 2>/dev/null)" = TEXtREAd ] || fail "$pdb is not a PalmDoc book"
  done
fi

# The editor works: a changed setting, a project of his own.
printf '[projects]\r\ncount=1\r\n' >>"$data/folioset.ini"
mkdir -p "$data/projects/Project1"
printf '[options]\r\nCreatePDBCB=1\r\n' >"$data/projects/Project1/project.cfg"
# Names, modification times and contents of everything in the user's folder.
snapshot() { (cd "$data" && find . -printf '%y %p %T@\n' | sort && find . -type f -exec sha256sum {} + | sort); }
snapshot >"$work/before"

step "second start"
start_window
snapshot >"$work/after-start"
diff "$work/before" "$work/after-start" >/dev/null && echo "the user's folder is unchanged" ||
  fail "a second start changed the user's folder: $(diff "$work/before" "$work/after-start" | head -5)"

step "install again (the same version over itself)"
apt_get install -y --reinstall --no-install-recommends "$deb" 2>&1 | grep -v "^\(Reading\|Building\) \|^(Reading database" || true
start_window
snapshot >"$work/after-reinstall"
diff "$work/before" "$work/after-reinstall" >/dev/null && echo "the user's folder is unchanged" ||
  fail "a reinstall changed the user's folder: $(diff "$work/before" "$work/after-reinstall" | head -5)"

# A later version whose template changed a shipped file and added one: made from this package.
step "upgrade to a later version with a changed template"
newer="$work/newer"
dpkg-deb -R "$deb" "$newer"
version="$(dpkg-deb -f "$deb" Version)+1"
sed -i "s/^Version: .*/Version: $version/" "$newer/DEBIAN/control"
printf '[options]\r\nreadlines=20\r\n' >"$newer/usr/share/folioset/folioset.ini"
printf '<html></html>\r\n' >"$newer/usr/share/folioset/templates/added.html"
(cd "$newer" && find usr -type f -exec md5sum {} + >DEBIAN/md5sums)
fakeroot dpkg-deb -b "$newer" "$work/folioset_${version}_amd64.deb" >/dev/null
apt_get install -y --no-install-recommends "$work/folioset_${version}_amd64.deb" 2>&1 |
  grep -v "^\(Reading\|Building\) \|^(Reading database" || true
dpkg-query -W -f='${Status} ${Version}\n' folioset
start_window
snapshot >"$work/after-upgrade"
# Every file of the editor's as it was; only the file the new template added came in (which
# also changes the folders' times and the list of copied template files).
files_of() { grep -v '^d \|\.folioset-template$\|\.folioset-template ' "$1" | sort; }
missing="$(comm -23 <(files_of "$work/before") <(files_of "$work/after-upgrade"))"
added="$(comm -13 <(files_of "$work/before") <(files_of "$work/after-upgrade") | grep -v "templates/added.html" || true)"
grep -qx "templates/added.html" "$data/.folioset-template" || fail "the list of copied template files lacks the new file"
[ -z "$missing$added" ] && echo "the user's folder is unchanged but for the new template file" ||
  fail "an upgrade changed the user's folder: $missing $added"
cmp -s "$newer/usr/share/folioset/templates/added.html" "$data/templates/added.html" ||
  fail "the upgrade's new template file did not reach the user's folder"
snapshot >"$work/before"

step "remove"
dpkg --remove folioset
installed=0
for p in "${programs[@]}"; do
  [ -e "/usr/bin/$p" ] && fail "/usr/bin/$p is left after removal"
done
[ -e /usr/share/folioset ] && fail "/usr/share/folioset is left after removal"
[ -e /usr/share/applications/org.example.folioset.desktop ] && fail "the desktop entry is left after removal"
dpkg-query -W -f='${Status}\n' folioset 2>/dev/null || true
snapshot >"$work/after-remove"
diff "$work/before" "$work/after-remove" >/dev/null && echo "the user's folder is unchanged" ||
  fail "removal changed the user's folder"

echo
if [ "$failures" -gt 0 ]; then
  echo "install check: $failures failure(s)"
  exit 1
fi
echo "install check: passed"
