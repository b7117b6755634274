#!/usr/bin/env bash
# Installs the Debian 12 packages Kelbrin needs; does nothing when they are all
# there already.
#
#   bash scripts/deps.sh          what building and running the programs needs
#   bash scripts/deps.sh --test   that and what the tests and benchmarks need,
#                                 with the npm package the Access fixture check
#                                 reads with
#   --list (before either)        prints the packages, one a line, and installs nothing
set -euo pipefail

# Building kelbrin, kelbrin-batch, kelbrin-catalogue and the Access reader, and
# the faces the window is laid out for, with Qt's own Chinese texts; gettext's
# msgfmt makes the tools' Chinese message catalogue.
run_packages=(
  build-essential cmake pkg-config gettext
  qt6-base-dev libgl-dev libsqlite3-dev mdbtools-dev
  libzip-dev libexpat1-dev zlib1g-dev libseccomp-dev
  fonts-wqy-zenhei fonts-arphic-gbsn00lp qt6-translations-l10n
  # libharu writes the calculation sheet, embedding AR PL SungtiL GB for
  # Chinese and DejaVu Sans for the Latin letters and symbols it lacks.
  libhpdf-dev fonts-dejavu-core
)
# The test suite, the sanitizer and fuzz builds, the package checks and the
# benchmarks (an X server, a window manager and the accessibility bus for the
# real-window runs).
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev libx11-dev libxtst-dev time
  fonts-noto-cjk xvfb xdotool x11-utils imagemagick openbox at-spi2-core dbus-daemon sqlite3
  clang libclang-rt-14-dev valgrind python3 bsdutils
  mdbtools nodejs
  lintian file desktop-file-utils appstream mandoc man-db librsvg2-bin
  python3-openpyxl strace
  # The schedule window driven through the accessibility bus.
  python3-pyatspi
  # The calculation sheet read back: pdffonts, pdftotext, pdftoppm.
  poppler-utils
  # The oracle of the IEC 60534-2-1 check: Python's fluids and iapws.
  python3-fluids python3-iapws
  # The Windows tools: the cross compiler, the tools that build the libraries
  # from Debian's sources (scripts/windows/libraries.sh), Wine to test them,
  # and NSIS for the installer.
  g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev wine wine64 nsis
  # The docs' pictures of the Windows windows (scripts/windows/screenshots.sh):
  # Marlett for Wine's caption buttons, and a PNG optimiser.
  fonts-wine optipng
  autoconf automake libtool gawk ninja-build tcl
)

list=false
if [ "${1:-}" = "--list" ]; then
  list=true
  shift
fi
packages=("${run_packages[@]}")
with_tests=false
case "${1:-}" in
  "") ;;
  --test) with_tests=true; packages+=("${test_packages[@]}") ;;
  *) echo "usage: deps.sh [--list] [--test]" >&2; exit 2 ;;
esac
if $list; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
# npm comes with some builds of nodejs (which then refuse Debian's npm package).
$with_tests && ! command -v npm >/dev/null && packages+=(npm)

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

$with_tests || exit 0
# mdb-reader, the second Access reader the fixture check uses, pinned by its lock file.
access="$(dirname "$0")/../tests/access"
if [ ! -f "$access/node_modules/.package-lock.json" ] || [ "$access/package-lock.json" -nt "$access/node_modules/.package-lock.json" ]; then
  (cd "$access" && npm ci --no-audit --no-fund --loglevel=error)
fi
