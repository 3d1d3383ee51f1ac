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

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq >/dev/null
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "setup: done"
