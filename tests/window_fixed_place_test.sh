#!/usr/bin/env bash
# The window reads the catalogue at its fixed place: an Access Valve.mdb there
# gives its own models; a FIFO there gives 无 within the usual time, without
# the window waiting on it.
#
#   window_fixed_place_test.sh <window_fixed_place> <kelbrin-access-reader> <access Valve.mdb>
set -uo pipefail
program="$1"
reader="$2"
access="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# An installed copy's shape: bin/ with the program and the reader, share/valve/.
mkdir -p "$work/bin" "$work/share/valve"
cp "$program" "$work/bin/window_fixed_place"
cp "$reader" "$work/bin/kelbrin-access-reader"

cp "$access" "$work/share/valve/Valve.mdb"
out="$(QT_QPA_PLATFORM=offscreen timeout 20 "$work/bin/window_fixed_place")" || fail "the window run failed: $out"
echo "Access Valve.mdb: $out"
[ "${out%|*}" = "SAMPLE-VB2-DN25-10|样例-500N" ] || fail "models '${out%|*}', not the Access file's own"

rm "$work/share/valve/Valve.mdb"
mkfifo "$work/share/valve/Valve.mdb"
out="$(QT_QPA_PLATFORM=offscreen timeout 20 "$work/bin/window_fixed_place")" || fail "the window blocked or failed on a FIFO"
echo "FIFO Valve.mdb: $out"
[ "${out%|*}" = "无|无" ] || fail "models '${out%|*}' with a FIFO as the catalogue"
[ "${out##*|}" -lt 1000 ] || fail "计算 took ${out##*|} ms with a FIFO as the catalogue"
echo "ok"
