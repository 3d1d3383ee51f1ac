#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent and quiet when
# everything is already there; run as root (or with sudo available).
set -euo pipefail

packages=(
  # build
  g++ clang cmake ninja-build ccache pkg-config
  qt6-base-dev libgl-dev libxkbcommon-dev
  # the site page's browser window; Qt's own Russian texts for the standard buttons
  qt6-webengine-dev qt6-translations-l10n
  libcurl4-openssl-dev libzip-dev libdeflate-dev zlib1g-dev libpcre2-dev libxml2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # site exchange tests: loopback FTP(S) servers (the tests start vsftpd with their own
  # configuration, never the system's service), proxy, test certificates
  python3-pyftpdlib python3-openssl vsftpd tinyproxy-bin openssl
  # window tests and screenshots
  xvfb xauth fonts-dejavu-core libgl1-mesa-dri
  # fuzzing runtime for clang
  libclang-rt-14-dev
  # wordstrip's office (UNO SDK for the build, the office for its end-to-end tests) and its benchmark
  libreoffice-writer-nogui libreoffice-dev hyperfine
  # the PDB converter's benchmark peer
  txt2pdbdoc
  # the book archive checked by another reader than our own
  unzip
  # the Debian package, its checks and the screenshots
  dpkg-dev fakeroot file desktop-file-utils appstream libxml2-utils man-db imagemagick xdotool lintian
  # the EPUB books' validator (the FB2 books are checked by xmllint against the schema)
  epubcheck
)

# Present: dpkg has its files, whatever is still pending (a held package, triggers not yet
# run, an unpacked package waiting to be configured).
present() {
  dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null |
    awk '$2 == "ok" && ($3 == "installed" || $3 == "triggers-pending" || $3 == "triggers-awaited" ||
         $3 == "unpacked" || $3 == "half-configured") { found = 1 } END { exit !found }'
}

missing=()
for p in "${packages[@]}"; do
  present "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

# Another apt run (unattended upgrades, a second terminal) may hold apt's or dpkg's lock: wait
# for it, up to 15 minutes; any other failure ends the script with apt's own message.
pause="${FOLIO_SETUP_LOCK_PAUSE:-5}"
apt_get() {
  local deadline=$((SECONDS + 900)) said="" out rc
  while :; do
    rc=0
    out="$($SUDO apt-get -o DPkg::Lock::Timeout=60 "$@" 2>&1)" || rc=$?
    [ "$rc" -eq 0 ] && return 0
    if grep -qiE "could not get lock|unable to (acquire|lock)" <<<"$out" && [ "$SECONDS" -lt "$deadline" ]; then
      [ -n "$said" ] || echo "setup: waiting for another apt run to finish"
      said=1
      sleep "$pause"
      continue
    fi
    printf '%s\n' "$out" >&2
    return "$rc"
  done
}
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
echo "setup: done"
