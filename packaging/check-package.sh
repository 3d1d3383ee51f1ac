#!/usr/bin/env bash
# Checks a built package without installing it:
#
#   check-package.sh DEB DIST_DATA PROGRAM...
#
# Its fields and library dependencies, every file it must hold (the programs, the template of
# the program folder byte for byte and read-only, the desktop entry, icon, AppStream metadata
# and a manual page per program), the desktop entry through desktop-file-validate, the
# metadata through appstreamcli, the manual pages through man's own warnings, and that the
# packaged programs run. Prints the file list; every failure is one line, then exit 1.
set -uo pipefail
deb="$1"; data="$2"; shift 2
programs=("$@")
app=org.example.folioset
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ -f "$deb" ] || { echo "FAIL: no package $deb"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "== $(basename "$deb")"
dpkg-deb --field "$deb"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = folioset ] || fail "Package is '$(field Package)'"
[ "$(field Architecture)" = amd64 ] || fail "Architecture is '$(field Architecture)'"
[[ "$(basename "$deb")" == "folioset_$(field Version)_amd64.deb" ]] || fail "file name does not carry the version"
depends="$(field Depends)"
# Found from the binaries: the C library always, Qt for the window.
grep -q "libc6" <<<"$depends" || fail "Depends lacks libc6: $depends"
if [[ " ${programs[*]} " == *" folioset "* ]]; then
  grep -q "libqt6widgets6" <<<"$depends" || fail "Depends lacks Qt's widgets: $depends"
fi
if [[ " ${programs[*]} " == *" foliotext "* ]]; then
  grep -q "libpcre2-8" <<<"$depends" || fail "Depends lacks PCRE2: $depends"
fi

echo "== files"
dpkg-deb --contents "$deb" | awk '{print $1, $2, $6}' | tee "$work/contents"
dpkg-deb --extract "$deb" "$work/root"
root="$work/root"

for program in "${programs[@]}"; do
  f="$root/usr/bin/$program"
  [ -x "$f" ] || { fail "no program /usr/bin/$program"; continue; }
  file -b "$f" | grep -q "ELF 64-bit.*stripped" || fail "/usr/bin/$program: $(file -b "$f")"
  file -b "$f" | grep -q "not stripped" && fail "/usr/bin/$program is not stripped"
  page="$root/usr/share/man/man1/$program.1.gz"
  if [ -f "$page" ]; then
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "man page of $program: $warnings"
    zcat "$page" | grep -q "^\.TH ${program^^} 1" || fail "man page of $program has no title line"
  else
    fail "no manual page /usr/share/man/man1/$program.1.gz"
  fi
done
for f in "$root"/usr/bin/*; do
  name="$(basename "$f")"
  [[ " ${programs[*]} " == *" $name "* ]] || fail "unexpected program /usr/bin/$name"
done

# The template: every shipped file byte for byte, every shipped folder, no ".keep", nothing
# writable but by root, and nothing else.
template="$root/usr/share/folioset"
(cd "$data" && find . -type f ! -name .keep | sort) >"$work/shipped"
(cd "$template" && find . -type f | sort) >"$work/packaged"
diff -u "$work/shipped" "$work/packaged" >/dev/null || fail "template files differ: $(diff "$work/shipped" "$work/packaged" | tr '\n' ' ')"
while read -r rel; do
  cmp -s "$data/$rel" "$template/$rel" || fail "template $rel differs from the shipped file"
done <"$work/shipped"
while read -r rel; do
  [ -d "$template/$rel" ] || fail "template lacks the folder $rel"
done < <(cd "$data" && find . -mindepth 1 -type d | sort)
grep " \./usr/share/folioset/" "$work/contents" | while read -r mode owner path; do
  [ "$owner" = root/root ] || echo "FAIL: $path owned by $owner"
  [[ "$mode" =~ ^.....-..-. ]] || echo "FAIL: $path is writable by others than root ($mode)"
done | tee "$work/template-failures"
[ -s "$work/template-failures" ] && failures=$((failures + 1))

desktop="$root/usr/share/applications/$app.desktop"
if [ -f "$desktop" ]; then
  out="$(desktop-file-validate "$desktop" 2>&1)" || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate: $out"
  grep -q "^Categories=.*Office;" "$desktop" || fail "the desktop entry is not in Office"
  # Russian name and comment: Cyrillic letters in both.
  grep -qP "^Name=.*[\x{0400}-\x{04FF}]" "$desktop" || fail "the desktop entry's Name is not Russian"
  grep -qP "^Comment=.*[\x{0400}-\x{04FF}]" "$desktop" || fail "the desktop entry's Comment is not Russian"
  exec_program="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")"
  [ -x "$root/usr/bin/$exec_program" ] || fail "the desktop entry starts '$exec_program', which is not packaged"
  icon="$(sed -n 's/^Icon=//p' "$desktop")"
  [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon.svg"
else
  fail "no desktop entry"
fi
svg="$root/usr/share/icons/hicolor/scalable/apps/$app.svg"
[ -f "$svg" ] && { xmllint --noout "$svg" 2>/dev/null || fail "the icon is not well-formed SVG"; }

metainfo="$root/usr/share/metainfo/$app.metainfo.xml"
if [ -f "$metainfo" ]; then
  out="$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1)" || fail "appstreamcli validate: $out"
  grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$metainfo" ||
    fail "the metadata does not launch the desktop entry"
  grep -q "<release version=\"$(field Version)\"" "$metainfo" || fail "the metadata's release is not the package's version"
else
  fail "no AppStream metadata"
fi

# The package's documents: the copyright in the machine-readable format, the changelog as
# Debian keeps it, the editor's guide with the screenshots it shows.
doc="$root/usr/share/doc/folioset"
head -1 "$doc/copyright" 2>/dev/null | grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
  fail "no machine-readable /usr/share/doc/folioset/copyright"
zcat "$doc/changelog.gz" 2>/dev/null | head -1 | grep -q "^folioset ($(field Version)) " ||
  fail "changelog.gz does not start with version $(field Version)"
if [ -f "$doc/ru/guide.md" ]; then
  grep -o '](\.\./screenshots/[^)]*)' "$doc/ru/guide.md" | sed 's/^](\.\.\///; s/)$//' | while read -r picture; do
    [ -f "$doc/$picture" ] || echo "FAIL: the guide shows $picture, which is not packaged"
  done | tee "$work/guide-failures"
  [ -s "$work/guide-failures" ] && failures=$((failures + 1))
else
  fail "no editor's guide /usr/share/doc/folioset/ru/guide.md"
fi

# Debian's own checks: no error and no warning; what is accepted stands, with its reason, in
# the package's lintian overrides.
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning --no-tag-display-limit "$deb" >"$work/lintian" 2>&1 ||
    fail "lintian: $(tr '\n' ' ' <"$work/lintian")"
  cat "$work/lintian"
else
  fail "lintian is not installed"
fi

# The packaged programs start (their libraries are there) and answer their help.
help_option() { case "$1" in wordstrip) echo -h ;; *) echo --help ;; esac; }
for program in foliotext wordstrip folio pdbmaker ztxtmaker; do
  [ -x "$root/usr/bin/$program" ] || continue
  "$root/usr/bin/$program" "$(help_option "$program")" >"$work/help" 2>&1 ||
    fail "$program $(help_option "$program") failed: $(head -3 "$work/help")"
  # The usage line, in the program's language, naming the program.
  { grep -qE "^(Usage|Использование):" "$work/help" && head -3 "$work/help" | grep -qw "$program"; } ||
    fail "$program printed no usage: $(head -3 "$work/help")"
done

if [ "$failures" -gt 0 ]; then
  echo "package check: $failures failure(s)"
  exit 1
fi
echo "package check: passed"
