#!/usr/bin/env bash
# Runs a Windows program under Wine as the tests and the build need it: in the
# prefix of WINEPREFIX (build-win/wine by default), in a UTF-8 locale so that
# Chinese arguments pass unchanged, with no menu entries written into $HOME
# and none of Wine's own chatter on standard error.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
export WINEPREFIX="${WINEPREFIX:-$here/../../build-win/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-winemenubuilder.exe=d;mscoree=d;mshtml=d}"
case "${LC_ALL:-${LANG:-}}" in
  *.UTF-8 | *.utf8) ;;
  *) export LC_ALL=C.UTF-8 ;;
esac
exec wine "$@"
