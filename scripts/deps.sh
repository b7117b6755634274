#!/usr/bin/env bash
# Installs the Debian 12 packages Kelbrin needs to build, run and test, and the
# npm package the Access fixture check reads with; does nothing when they are
# all there already.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev libgl-dev libsqlite3-dev mdbtools-dev
  libgtest-dev libgmock-dev libbenchmark-dev libx11-dev time
  fonts-noto-cjk fonts-wqy-zenhei fonts-arphic-gbsn00lp qt6-translations-l10n xvfb xdotool x11-utils imagemagick
  clang libclang-rt-14-dev valgrind python3 bsdutils libseccomp-dev
  mdbtools nodejs
  lintian file desktop-file-utils appstream mandoc man-db librsvg2-bin
  libzip-dev libexpat1-dev libxlsxwriter-dev python3-openpyxl
)
# npm comes with some builds of nodejs (which then refuse Debian's npm package).
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -ne 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# mdb-reader, the second Access reader the fixture check uses, pinned by its lock file.
access="$(dirname "$0")/../tests/access"
if [ ! -f "$access/node_modules/.package-lock.json" ] || [ "$access/package-lock.json" -nt "$access/node_modules/.package-lock.json" ]; then
  (cd "$access" && npm ci --no-audit --no-fund --loglevel=error)
fi
