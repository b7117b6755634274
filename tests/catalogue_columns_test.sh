#!/usr/bin/env bash
# A catalogue kept as engineers keep it (the lookup's columns in another order
# and case, columns of its own, one with a name made to break SQL) is built,
# read back by the sqlite3 shell, listed by show, built again from that
# listing, and used by kelbrin-batch.
# usage: catalogue_columns_test.sh KELBRIN_CATALOGUE KELBRIN_BATCH
set -uo pipefail
tool="$1"
batch="$2"
command -v sqlite3 >/dev/null || { echo "sqlite3 (the shell) is not installed"; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
status=0
fail() { echo "$*"; status=1; }

printf '%s\n' 'KV,类型,备注,驱动器编号,阀门编号,DN,"x""); DROP TABLE valve; --"' \
  '6.3,二通阀,"含 ""法兰""",ACT-1,VB-1,20,a' \
  '10,二通阀,,ACT-2,VB-2,"",' >in.csv
"$tool" build in.csv V.mdb 2>build.log || { cat build.log; fail "build refused the catalogue"; }

columns="$(sqlite3 V.mdb "SELECT name || ':' || type FROM pragma_table_info('valve')" | tr '\n' ' ')"
[ "$columns" = '类型:TEXT kv:REAL 阀门编号:TEXT 驱动器编号:TEXT 备注:TEXT DN:TEXT x"); DROP TABLE valve; --:TEXT ' ] ||
  fail "columns as sqlite3 reads them: $columns"
rows="$(sqlite3 V.mdb "SELECT 类型, kv, 阀门编号, 驱动器编号, quote(备注), quote(DN), typeof(DN) FROM valve ORDER BY rowid")"
[ "$rows" = "二通阀|6.3|VB-1|ACT-1|'含 \"法兰\"'|'20'|text
二通阀|10.0|VB-2|ACT-2|NULL|''|text" ] || fail "rows as sqlite3 reads them: $rows"

"$tool" show V.mdb >shown.csv || fail "show failed"
expected='类型,kv,阀门编号,驱动器编号,备注,DN,"x""); DROP TABLE valve; --"
二通阀,6.3,VB-1,ACT-1,"含 ""法兰""",20,a
二通阀,10,VB-2,ACT-2,,"",'
[ "$(cat shown.csv)" = "$expected" ] || fail "show listed: $(cat shown.csv)"
"$tool" build shown.csv again.mdb 2>/dev/null && "$tool" show again.mdb | cmp -s - shown.csv ||
  fail "show, then build, then show does not give the same listing"

sized="$(printf 'tag,flow,flow_unit,dp,dp_unit\nA,4,m3/h,30,kPa\n' | "$batch" --catalogue V.mdb)"
case "$sized" in *",VB-2,ACT-2,"*) ;; *) fail "kelbrin-batch with the catalogue: $sized" ;; esac
exit $status
