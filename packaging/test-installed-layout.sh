#!/usr/bin/env bash
# The programs laid out as the package installs them, under a folder of their own (no root, no
# dpkg): PREFIX/bin/{folio,pdbmaker,ztxtmaker} and the template PREFIX/share/folioset. As a new
# user (HOME a new folder), folio without --program-folder must make the user's folder from the
# template, a second run must change nothing in it, and a book must be made by the converters
# found beside folio although they are not on PATH.
#
#   test-installed-layout.sh BIN_DIR DIST_DATA
set -euo pipefail
bin="$1"; data="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prefix="$work/usr"
mkdir -p "$prefix/bin" "$prefix/share"
cp "$bin/folio" "$bin/pdbmaker" "$bin/ztxtmaker" "$prefix/bin/"
cp -r "$data" "$prefix/share/folioset"
find "$prefix/share/folioset" -name .keep -delete
home="$work/home"
mkdir -p "$home"
user="$home/.local/share/folioset"
folio() { env -u XDG_DATA_HOME HOME="$home" PATH=/usr/bin:/bin "$prefix/bin/folio" "$@"; }
snapshot() { (cd "$user" && find . -printf '%y %p %T@\n' | sort && find . -type f -exec sha256sum {} + | sort); }

out="$(folio projects)" || fail "the first run failed"
[ -z "$out" ] || fail "a new user's folder lists projects: $out"
cmp -s "$prefix/share/folioset/folioset.ini" "$user/folioset.ini" || fail "no folioset.ini from the template"
[ -d "$user/jobs/FTP" ] || fail "no jobs/FTP in the user's folder"
snapshot >"$work/first"
folio projects >/dev/null || fail "the second run failed"
snapshot >"$work/second"
diff "$work/first" "$work/second" >/dev/null || fail "a second run changed the user's folder"

cp "$data/source/sample.txt" "$work/book.txt"
id="$(folio add "Book" --source "$work/book.txt")" || fail "folio add failed"
printf '[authors]\r\n%s=1\r\n' "$(printf 'Пушкин А.' | iconv -f utf-8 -t cp1251)" >>"$user/projects/Project$id/project.cfg"
folio process "$id" || fail "folio process failed"
ls "$user"/jobs/FTP/*.pdb >/dev/null 2>&1 || fail "no PDB: pdbmaker beside folio was not found"

[ "$failures" -eq 0 ] || { echo "installed layout: $failures failure(s)"; exit 1; }
echo "installed layout: passed"
