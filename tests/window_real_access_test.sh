#!/usr/bin/env bash
# The real program, in a real X window, with an Access Valve.mdb at its fixed
# place: after 计算 its model labels show exactly what they show with the
# SQLite sample catalogue of the same rows, and not what they show (无) with
# no catalogue. Each run is a copy of an installed tree (bin/ with the program
# and the Access reader, share/valve/) driven by window_real_test.sh.
#
#   window_real_access_test.sh <kelbrin> <kelbrin-access-reader> <SQLite Valve.mdb> <Access Valve.mdb> <shots dir>
set -uo pipefail
kelbrin="$1"
reader="$2"
sqlite_catalogue="$3"
access_catalogue="$4"
shots="$5"
skip=77
command -v convert >/dev/null || { echo "SKIP: convert is not installed"; exit $skip; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$shots"

# The two model labels, Label8(1) and Label8(3), in the window's client area.
models_region="190x44+246+350"

run() {
  local name="$1" catalogue="$2" tree="$work/$1"
  mkdir -p "$tree/bin" "$tree/share/valve"
  cp "$kelbrin" "$tree/bin/kelbrin"
  cp "$reader" "$tree/bin/kelbrin-access-reader"
  [ -n "$catalogue" ] && cp "$catalogue" "$tree/share/valve/Valve.mdb"
  bash "$(dirname "$0")/window_real_test.sh" "$tree/bin/kelbrin" "$shots/$name.png" >"$work/$name.log" 2>&1
  local status=$?
  [ $status = 0 ] || { cat "$work/$name.log"; return $status; }
  convert "$shots/$name.png" -crop "$models_region" +repage "$shots/$name-models.png"
}

run sqlite "$sqlite_catalogue" || exit $?
run access "$access_catalogue" || exit $?
run none "" || exit $?

differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
same="$(differing "$shots/sqlite-models.png" "$shots/access-models.png")"
[ "$same" = 0 ] || { echo "FAIL: the models from the Access catalogue differ from the SQLite one's in $same pixels"; exit 1; }
apart="$(differing "$shots/none-models.png" "$shots/access-models.png")"
[ "$apart" != 0 ] || { echo "FAIL: the models with the Access catalogue look like those with no catalogue (无)"; exit 1; }
echo "Access Valve.mdb: the models read as with the SQLite sample ($apart pixels apart from 无); screenshots in $shots"
