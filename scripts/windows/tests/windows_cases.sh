#!/usr/bin/env bash
# What only the Windows build has to get right, run under Wine: Chinese file
# names in and out, the same bytes as the Linux tools on a pipe and in files,
# GBK and GB18030 input, the catalogue build's replace, the same-file refusal under
# another spelling of the name, and Access files read by the reader process
# in its job object. Each case runs in a fresh folder; the Linux tools say
# what the output must be.
#
#   windows_cases.sh WINDOWS_BIN LINUX_BIN HANGING_READER SANDBOX_PROBE CONSOLE_CLOSE PIPE_HOLDER SCHEDULE_PRESS
#
# HANGING_READER (hanging_reader.c) stands in for the Access reader where
# the job object's limits are tested, PIPE_HOLDER (pipe_holding_reader.c)
# where it exits leaving a process that holds its output, SANDBOX_PROBE (sandbox_probe.c) where
# its sandbox is looked at from inside; CONSOLE_CLOSE (console_close.c) does
# what Windows does to a program whose console window is closed;
# SCHEDULE_PRESS (schedule_press.c) presses 选型 in kelbrin-schedule.exe's
# window from another process.
set -uo pipefail

win="$(cd "$1" && pwd)"
linux="$(cd "$2" && pwd)"
hanging="$(cd "$(dirname "$3")" && pwd)/$(basename "$3")"
probe="$(cd "$(dirname "$4")" && pwd)/$(basename "$4")"
closer="$(cd "$(dirname "$5")" && pwd)/$(basename "$5")"
holder="$(cd "$(dirname "$6")" && pwd)/$(basename "$6")"
press="$(cd "$(dirname "$7")" && pwd)/$(basename "$7")"
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(cd "$here/../../.." && pwd)"
wine_run="$source_dir/scripts/windows/wine-run.sh"
schedule="$source_dir/examples/schedule.csv"
sample="$source_dir/data/valve.csv"
make_mdb="$source_dir/tests/access/make_mdb.py"

# Exit status 3, a run read to its end with rows left unsized, is a success
# here: the example schedule holds such rows on purpose.
wbatch() { "$wine_run" "$win/kelbrin-batch.exe" "$@" || [ $? -eq 3 ]; }
wcat() { "$wine_run" "$win/kelbrin-catalogue.exe" "$@"; }
lbatch() { "$linux/kelbrin-batch" "$@" || [ $? -eq 3 ]; }
lcat() { "$linux/kelbrin-catalogue" "$@"; }
# A schedule the batch is still writing when a case interrupts it. Under
# Wine it sizes 400,000 rows in about a second, its start included, while a
# second Wine process (the case's closer) can take longer than that to
# start: the run must outlast it by seconds.
long_schedule() {
  /usr/bin/python3 -c "
print(\"tag,flow,flow_unit,dp,dp_unit\")
for i in range(3000000): print(f\"T{i},4,m3/h,5.5,psi\")"
}
# The cells of every sheet of a workbook, one line per row, by openpyxl.
cells() {
  /usr/bin/python3 -c 'import openpyxl, sys
for ws in openpyxl.load_workbook(sys.argv[1]).worksheets:
    for row in ws.iter_rows(values_only=True): print(row)' "$1"
}

failed=0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# kelbrin-batch.exe on an Access catalogue with the stand-in $1 for its
# reader: sets status and took (seconds).
on_stand_in() {
  cp "$win/kelbrin-batch.exe" . && cp "$1" kelbrin-access-reader.exe
  /usr/bin/python3 "$make_mdb" --jet4 "$sample" v.mdb
  local start
  start=$(date +%s)
  status=0
  "$wine_run" ./kelbrin-batch.exe --catalogue v.mdb "$schedule" >out.csv 2>err.txt || status=$?
  took=$(($(date +%s) - start))
}

# The processes still running from this run's folders, by name.
left_running() { ps -eo args | grep -F "$(basename "$work")" | grep -v -e grep -e "bash -e" || true; }

export win linux hanging probe closer holder press source_dir wine_run schedule sample make_mdb work
export -f wbatch wcat lbatch lcat cells long_schedule on_stand_in left_running

. "$here/check_case.sh"

check chinese_names_in_and_out '
  cp "$schedule" "进度 表 m³.csv"
  wbatch "进度 表 m³.csv" -o "结果 m³.xlsx"
  lbatch "$schedule" -o linux.xlsx
  [ -f "结果 m³.xlsx" ] || { ls; exit 1; }
  diff <(cells "结果 m³.xlsx") <(cells linux.xlsx)
  wbatch "进度 表 m³.csv" -o "结果 m³.json" && lbatch "$schedule" -o linux.json && cmp "结果 m³.json" linux.json
  /usr/bin/python3 -c "import csv, openpyxl, sys
wb = openpyxl.Workbook()
for row in csv.reader(open(sys.argv[1], encoding=\"utf-8\")): wb.active.append(row)
wb.save(sys.argv[2])" "$sample" "目录 表.xlsx"
  wcat build "目录 表.xlsx" "目录 m³.mdb" && lcat build "目录 表.xlsx" linux.mdb
  diff <(wcat show "目录 m³.mdb") <(lcat show linux.mdb)'

check same_bytes_on_a_pipe_and_in_a_file '
  wbatch "$schedule" | cat >win.csv
  lbatch "$schedule" >linux.csv
  cmp win.csv linux.csv
  wbatch --json "$schedule" >win.json && lbatch --json "$schedule" >linux.json && cmp win.json linux.json
  wbatch --bom "$schedule" -o bom.csv && lbatch --bom "$schedule" -o lbom.csv && cmp bom.csv lbom.csv
  wbatch "$schedule" -o file.csv && cmp file.csv bom.csv
  wbatch --no-bom "$schedule" -o plain.csv && cmp plain.csv linux.csv
  wbatch <"$schedule" >stdin.csv && cmp stdin.csv linux.csv'

check gb18030_input_reads_as_on_linux '
  iconv -f UTF-8 -t GBK "$schedule" >gbk.csv
  wbatch --encoding gb18030 gbk.csv >win.csv
  lbatch --encoding gb18030 gbk.csv >linux.csv
  cmp win.csv linux.csv
  # Beyond GBK: a four-byte character inside the BMP (³), A2E3 (€, which GBK
  # has as a private-use character), one beyond the BMP, and a byte that
  # begins no character, whose row alone is invalid.
  { { head -2 "$schedule"; printf "FCU-1 m³ €,water,two-way,flow,1,10,,,m3/h,kPa,,\nFCU-2 𠀀,water,two-way,flow,2,10,,,m3/h,kPa,,\n"; } |
      iconv -f UTF-8 -t GB18030; printf "FCU-3 \x80,water,two-way,flow,3,10,,,m3/h,kPa,,\n"; } >gb18030.csv
  LC_ALL=C grep -q "$(printf "\x81\x30\x85\x36 \xa2\xe3")" gb18030.csv
  wbatch --encoding gb18030 gb18030.csv >win.csv 2>win.err
  lbatch --encoding gb18030 gb18030.csv >linux.csv 2>linux.err
  cmp win.csv linux.csv
  grep -q "FCU-1 m³ €" win.csv && grep -q "FCU-2 𠀀" win.csv
  grep -q "line 5: not GB18030 text" win.err && grep -q "line 5: not GB18030 text" linux.err'

check catalogue_build_replaces_in_one_step '
  wcat build "$sample" "目录 m³.mdb"
  lcat show "目录 m³.mdb" >show.txt
  diff <(wcat show "目录 m³.mdb") show.txt
  cp "目录 m³.mdb" before.mdb
  head -3 "$sample" >small.csv
  wcat build small.csv "目录 m³.mdb" 2>err.txt && exit 1
  grep -q "exists; give --force to replace it" err.txt && cmp before.mdb "目录 m³.mdb"
  wcat build --force small.csv "目录 m³.mdb"
  [ "$(wcat show "目录 m³.mdb" | wc -l)" -eq 3 ]
  [ -z "$(ls -A | grep partial)" ] || { ls -A; exit 1; }'

check catalogue_to_standard_output_is_a_catalogue '
  wcat build "$sample" - >piped.mdb
  lcat build "$sample" linux.mdb
  diff <(lcat show piped.mdb) <(lcat show linux.mdb)'

check same_file_under_another_name_is_refused '
  cp "$schedule" in.csv
  wbatch in.csv -o IN.CSV 2>err.txt && exit 1
  grep -q "is the schedule, an input of this run; refused" err.txt && cmp in.csv "$schedule"
  wbatch in.csv -o "$(winepath -w in.csv 2>/dev/null || echo in.csv)" 2>err.txt && exit 1
  grep -q "is the schedule, an input of this run; refused" err.txt
  cp "$sample" cat.csv
  wcat build --force cat.csv ./CAT.csv 2>err.txt && exit 1
  grep -q "the same file" err.txt && cmp cat.csv "$sample"'

# A share as Wine serves one: $WINEPREFIX/dosdevices/unc/SERVER/SHARE.
check shares_and_long_names_as_given '
  mkdir -p share "$WINEPREFIX/dosdevices/unc/kelbrin-test"
  ln -sfn "$PWD/share" "$WINEPREFIX/dosdevices/unc/kelbrin-test/proj"
  cp "$schedule" share/Sched.csv
  lbatch "$schedule" -o linux.csv
  wbatch "\\\\kelbrin-test\\proj\\Sched.csv" -o "\\\\kelbrin-test\\proj\\results.csv"
  cmp share/results.csv linux.csv
  here="$(WINEDEBUG=-all winepath -w "$PWD" 2>/dev/null)"
  wbatch "\\\\?\\UNC\\kelbrin-test\\proj\\Sched.csv" -o "\\\\?\\$here\\out1.csv"
  cmp out1.csv linux.csv
  # The same file through the share is still the schedule.
  ! "$wine_run" "$win/kelbrin-batch.exe" share/Sched.csv -o "\\\\kelbrin-test\\proj\\Sched.csv" 2>err
  grep -q "is the schedule" err && cmp share/Sched.csv "$schedule"
  lcat build "$sample" share/cat.mdb
  wbatch --catalogue "\\\\kelbrin-test\\proj\\cat.mdb" "$schedule" -o bycat.csv
  cmp bycat.csv linux.csv
  rm -f "$WINEPREFIX/dosdevices/unc/kelbrin-test/proj"'

check long_paths_are_declared '
  for exe in kelbrin-batch.exe kelbrin-catalogue.exe kelbrin.exe; do
    grep -qa "<longPathAware[^>]*>true</longPathAware>" "$win/$exe" || { echo "$exe declares no long paths"; exit 1; }
  done
  deep="$(printf "folder-of-a-project-on-a-share-%02d/" $(seq 1 9))"
  [ ${#deep} -gt 260 ] && mkdir -p "$deep"
  wbatch "$schedule" -o "$deep/r.csv" && lbatch "$schedule" -o linux.csv && cmp "$deep/r.csv" linux.csv'

check devices_and_folders_are_named '
  for name in CON.csv NUL.csv aux.json; do
    ! "$wine_run" "$win/kelbrin-batch.exe" "$schedule" -o "$name" 2>err
    grep -qF "cannot write $name: it is a device, not a file" err || { cat err; exit 1; }
  done
  ! "$wine_run" "$win/kelbrin-batch.exe" NUL 2>err
  grep -qF "cannot open NUL: it is a device, not a file" err || { cat err; exit 1; }
  ! "$wine_run" "$win/kelbrin-catalogue.exe" build "$sample" CON.mdb 2>err
  grep -qF "it is a device, not a file" err || { cat err; exit 1; }
  mkdir work
  ! "$wine_run" "$win/kelbrin-batch.exe" "work\\" 2>err
  grep -qF "it is a folder, not a file" err || { cat err; exit 1; }'

# Under a Chinese name, and in Windows' own spelling of the path too.
check access_files_read_as_on_linux '
  for format in "--jet3 --codepage 936" --jet4 --ace; do
    /usr/bin/python3 "$make_mdb" $format "$sample" "阀门 目录 m³.mdb"
    diff <(wcat show "阀门 目录 m³.mdb") <(lcat show "阀门 目录 m³.mdb") || exit 1
    wbatch --catalogue "阀门 目录 m³.mdb" "$schedule" >win.csv
    lbatch --catalogue "阀门 目录 m³.mdb" "$schedule" >linux.csv
    cmp win.csv linux.csv || exit 1
  done
  grep -q SAMPLE-VB2 win.csv
  wbatch --catalogue "$("$wine_run" winepath -w "$PWD/阀门 目录 m³.mdb")" "$schedule" >absolute.csv
  cmp absolute.csv linux.csv'

# Every Access fixture of the Linux suite (edge types, long texts, texts at
# and past the bound, missing columns and tables), through the sandboxed
# reader: the same rows, message and status as the Linux tool gives.
check every_access_fixture_reads_as_on_linux '
  fixtures="$linux/../tests/catalogue-access"
  [ -n "$(ls "$fixtures"/*.mdb)" ]
  for fixture in "$fixtures"/*.mdb; do
    ws=0 ls=0
    wcat show "$fixture" >win.csv 2>win.err || ws=$?
    lcat show "$fixture" >linux.csv 2>linux.err || ls=$?
    [ "$ws" -eq "$ls" ] && cmp win.csv linux.csv && diff <(sed "s/\.exe//" win.err) linux.err ||
      { echo "differs: $(basename "$fixture")"; exit 1; }
  done'

# The programs' own catalogue is C:\valve\Valve.mdb wherever they are (the
# Windows step puts the sample there): copies of the tools in a folder with
# nothing beside them read it, and check names it.
check own_catalogue_at_c_valve '
  cp "$win/kelbrin-batch.exe" "$win/kelbrin-catalogue.exe" .
  "$wine_run" ./kelbrin-catalogue.exe check >check.txt
  grep -qxF "file:    C:\\valve\\Valve.mdb" check.txt && grep -q "rows" check.txt
  # 3: the example holds rows that are not sized, on purpose; standard error
  # then holds the count of the rows and nothing else (no catalogue warning).
  "$wine_run" ./kelbrin-batch.exe "$schedule" >own.csv 2>err.txt || [ $? -eq 3 ]
  lbatch "$schedule" >linux.csv
  cmp own.csv linux.csv && grep -q SAMPLE-VB2 own.csv && [ -z "$(grep -v "^kelbrin-batch: [0-9]* rows: " err.txt)" ]'

check damaged_access_file_is_told_and_left '
  /usr/bin/python3 "$make_mdb" --jet4 "$sample" good.mdb
  head -c 8192 good.mdb >cut.mdb && head -c 40000 /dev/urandom >>cut.mdb
  cp cut.mdb kept.mdb
  ws=0 ls=0
  wbatch --catalogue cut.mdb "$schedule" >win.csv 2>win.err || ws=$?
  lbatch --catalogue cut.mdb "$schedule" >linux.csv 2>linux.err || ls=$?
  [ "$ws" -eq "$ls" ] && cmp win.csv linux.csv && cmp cut.mdb kept.mdb
  diff <(sed "s/\.exe//" win.err) linux.err'

check reader_missing_is_told '
  cp "$win/kelbrin-batch.exe" .
  /usr/bin/python3 "$make_mdb" --jet4 "$sample" v.mdb
  status=0
  "$wine_run" ./kelbrin-batch.exe --catalogue v.mdb "$schedule" >out.csv 2>err.txt || status=$?
  [ "$status" -ne 0 ] && grep -q "Access reader .*is missing" err.txt'

# The tools find their Chinese messages beside their bin/ as on Linux, and
# take the language from the locale variables when they are set.
check messages_in_the_users_language '
  LC_ALL=zh_CN.UTF-8 wbatch --nope 2>zh.txt || true
  grep -qF "未知选项 \"--nope\"" zh.txt
  LC_ALL=zh_CN.UTF-8 wcat --help >help.txt
  head -n 1 help.txt | grep -q "^用法：kelbrin-catalogue build"
  LC_ALL=C.UTF-8 wbatch --nope 2>en.txt || true
  grep -qF "unknown option \"--nope\"" en.txt'

# With the tools in C:\Kelbrin, C:\share\locale is above the install, where
# any user may plant a catalogue: only the program's own install is read.
check message_catalogue_above_the_install_is_ignored '
  mo="$win/../share/locale/zh_CN/LC_MESSAGES/kelbrin.mo"
  mkdir -p planted/share/locale/zh_CN/LC_MESSAGES planted/Kelbrin own/Kelbrin/share/locale/zh_CN/LC_MESSAGES
  cp "$mo" planted/share/locale/zh_CN/LC_MESSAGES/ && cp "$win/kelbrin-batch.exe" planted/Kelbrin/
  cp "$mo" own/Kelbrin/share/locale/zh_CN/LC_MESSAGES/ && cp "$win/kelbrin-batch.exe" own/Kelbrin/
  ! LC_ALL=zh_CN.UTF-8 "$wine_run" planted/Kelbrin/kelbrin-batch.exe --nope 2>planted.txt
  grep -qF "unknown option \"--nope\"" planted.txt || { cat planted.txt; exit 1; }
  ! LC_ALL=zh_CN.UTF-8 "$wine_run" own/Kelbrin/kelbrin-batch.exe --nope 2>own.txt
  grep -qF "未知选项 \"--nope\"" own.txt || { cat own.txt; exit 1; }'

# On a console (Wine's, on a pseudo-terminal made by script), the text shows
# as the characters it stands for, not as its UTF-8 bytes in the console's
# code page; escapes and line breaks of the console are taken out first.
check console_shows_the_characters '
  script -qec "\"$wine_run\" \"$win/kelbrin-batch.exe\" \"$schedule\"" console.txt >/dev/null </dev/null || [ $? -eq 3 ]
  tr -d "\r\n" <console.txt | sed "s/\x1b\[[0-9;?]*[A-Za-z]//g" >shown.txt
  grep -q "冷水阀,ok,3.92,6.30" shown.txt && grep -q "样例-500N" shown.txt'

# The console gets the closing count after a workbook is written.
check console_keeps_the_closing_count_for_a_workbook '
  script -qec "\"$wine_run\" \"$win/kelbrin-batch.exe\" \"$schedule\" -o r.xlsx" console.txt >/dev/null </dev/null || [ $? -eq 3 ]
  tr -d "\r" <console.txt | sed "s/\x1b\[[0-9;?]*[A-Za-z]//g" >shown.txt
  [ -f r.xlsx ] && grep -q "13 rows: 10 ok, 1 rejected, 2 invalid" shown.txt || { cat shown.txt; exit 1; }'

# Ctrl-C on the console during a build: abandoned between rows, nothing
# written, no partial file left, and the status a shell gives an interrupt.
check ctrl_c_abandons_a_build '
  /usr/bin/python3 -c "
print(\"类型,kv,阀门编号,驱动器编号\")
for i in range(400000): print(f\"二通阀,{i % 300 + 1},VB-{i},ACT-{i}\")" >big.csv
  status=0
  (for _ in $(seq 200); do ls -A | grep -q partial && break; sleep 0.05; done; printf "\003"; sleep 5) |
    script -qec "\"$wine_run\" \"$win/kelbrin-catalogue.exe\" build big.csv out.mdb" console.txt >/dev/null ||
    status=$?
  [ "$status" -eq 130 ] || { echo "status $status"; tail -c 300 console.txt; exit 1; }
  grep -q "interrupted; nothing was written" console.txt
  [ ! -e out.mdb ] && [ -z "$(ls -A | grep partial)" ]'

# Ctrl-C on the console while the batch writes -o FILE: FILE as it was, its
# partial file gone (closed before it is deleted), the status of an interrupt.
check ctrl_c_keeps_the_old_batch_output '
  echo old >r.csv
  long_schedule >long.csv
  status=0
  (for _ in $(seq 200); do ls -A | grep -q partial && break; sleep 0.05; done; sleep 0.3; printf "\003"; sleep 5) |
    script -qec "\"$wine_run\" \"$win/kelbrin-batch.exe\" long.csv -o r.csv" console.txt >/dev/null ||
    status=$?
  [ "$status" -eq 130 ] || { echo "status $status"; tail -c 300 console.txt; exit 1; }
  [ "$(cat r.csv)" = old ] && [ "$(echo $(ls -A))" = "console.txt long.csv r.csv" ]'

# The console window closed, the user logged off or the system shut down
# while the batch writes -o FILE, and the window closed during a build: Windows ends the program as soon as its
# handler returns, which it does only once the run has stopped between rows
# and removed its partial file, well inside the 5 s Windows allows.
check closed_console_keeps_the_old_batch_output '
  long_schedule >long.csv
  for event in close logoff shutdown; do
    echo old >r.csv
    "$wine_run" "$win/kelbrin-batch.exe" long.csv -o r.csv 2>/dev/null & run=$!
    for _ in $(seq 200); do ls -A | grep -q partial && break; sleep 0.05; done
    sleep 0.3
    pid=$(ls -A | sed -n "s/^\.r\.csv\.partial-\([0-9]*\)-.*/\1/p")
    took=$("$wine_run" "$closer" "$pid" $event | tr -d "\r")
    wait $run || true
    [ "$(cat r.csv)" = old ] && [ "$(echo $(ls -A))" = "long.csv r.csv" ] || { echo "$event"; ls -A; exit 1; }
    [ "$took" -lt 4000 ] || { echo "$event held it $took ms"; exit 1; }
  done
  /usr/bin/python3 -c "
print(\"类型,kv,阀门编号,驱动器编号\")
for i in range(400000): print(f\"二通阀,{i % 300 + 1},VB-{i},ACT-{i}\")" >big.csv
  "$wine_run" "$win/kelbrin-catalogue.exe" build big.csv out.mdb 2>/dev/null & run=$!
  for _ in $(seq 200); do ls -A | grep -q partial && break; sleep 0.05; done
  pid=$(ls -A | sed -n "s/^\.out\.mdb\.partial-\([0-9]*\)-.*/\1/p")
  took=$("$wine_run" "$closer" "$pid" close | tr -d "\r")
  wait $run || true
  [ "$(echo $(ls -A))" = "big.csv long.csv r.csv" ] && [ "$took" -lt 4000 ] || { ls -A; echo "$took ms"; exit 1; }'

# A closed console window while the run waits for its input, never reaching
# a row: the handler lets Windows end it after 4 s, before Windows would
# itself (5 s), and the partial file is left for the next run to remove.
check closed_console_waits_no_longer_than_windows_allows '
  echo old >r.csv
  (printf "tag,flow,flow_unit,dp,dp_unit\nT1,4,m3/h,5.5,psi\n"; sleep 10) |
    "$wine_run" "$win/kelbrin-batch.exe" - -o r.csv 2>/dev/null & run=$!
  for _ in $(seq 200); do ls -A | grep -q partial && break; sleep 0.05; done
  pid=$(ls -A | sed -n "s/^\.r\.csv\.partial-\([0-9]*\)-.*/\1/p")
  took=$("$wine_run" "$closer" "$pid" close | tr -d "\r")
  [ "$took" -ge 4000 ] && [ "$took" -lt 5000 ] || { echo "held it $took ms"; exit 1; }
  kill $run 2>/dev/null || true; wait $run || true
  [ "$(cat r.csv)" = old ] && ls -A | grep -qE "^\.r\.csv\.partial-[0-9]+-[A-Za-z0-9]{6}$"
  wbatch "$schedule" -o r.csv
  [ "$(echo $(ls -A))" = "r.csv" ] && grep -q SAMPLE-VB2 r.csv'

# Windows has no file without a name: a run killed while it writes leaves
# its partial file beside FILE, which stays as it was, and the next run into
# the folder removes it.
check killed_run_keeps_the_old_output_and_the_next_clears_up '
  echo old >r.csv
  long_schedule >long.csv
  "$wine_run" "$win/kelbrin-batch.exe" long.csv -o r.csv & run=$!
  for _ in $(seq 200); do ls -A | grep -q partial && break; sleep 0.05; done
  kill -KILL $run; wait $run || true
  [ "$(cat r.csv)" = old ] && ls -A | grep -qE "^\.r\.csv\.partial-[0-9]+-[A-Za-z0-9]{6}$"
  wbatch "$schedule" -o r.csv
  [ "$(echo $(ls -A))" = "long.csv r.csv" ] && grep -q SAMPLE-VB2 r.csv'

# A reader that never finishes is ended at its deadline, with any process it
# started (on Windows the job refuses it one; Wine 8 does not enforce that).
check reader_ended_at_its_deadline '
  on_stand_in "$hanging"
  [ "$status" -ne 0 ] && grep -q "stopped at its deadline: reading it took longer than 10 s" err.txt
  [ "$took" -ge 10 ] && [ "$took" -lt 40 ] || { echo "took $took s"; exit 1; }
  grep -q -e "^refused" -e "^started" spawn.txt
  sleep 1
  [ -z "$(left_running)" ] || { left_running; exit 1; }'

# A reader that exits leaving a process that holds its output: its job ends
# with it, the process too, and the run goes on at once, well within the
# deadline, saying how the reader ended.
check reader_leaving_its_output_held '
  on_stand_in "$holder"
  [ "$status" -eq 1 ] && grep -qF "(libmdb could not read it (damaged)); nothing sized" err.txt
  [ "$took" -lt 10 ] || { echo "took $took s"; exit 1; }
  grep -q -e "^refused" -e "^started" spawn.txt
  sleep 1
  [ -z "$(left_running)" ] || { left_running; exit 1; }'

# A reader ends with the program that started it, however that ends.
check reader_ends_with_its_parent '
  cp "$win/kelbrin-batch.exe" . && cp "$hanging" kelbrin-access-reader.exe
  /usr/bin/python3 "$make_mdb" --jet4 "$sample" v.mdb
  "$wine_run" ./kelbrin-batch.exe --catalogue v.mdb "$schedule" >out.csv 2>err.txt &
  parent=$!
  for _ in $(seq 50); do [ -f spawn.txt ] && break; sleep 0.2; done
  [ -f spawn.txt ] && [ -n "$(left_running | grep kelbrin-access-reader)" ]
  kill -KILL "$parent"
  wait "$parent" || true
  for _ in $(seq 25); do [ -z "$(left_running)" ] && break; sleep 0.2; done
  [ -z "$(left_running)" ] || { left_running; exit 1; }'

# The calculation sheet made on Windows reads back as the Linux one does:
# the same text on every page (the fonts found beside the program).
check report_as_on_linux '
  lcat build "$sample" v.mdb >/dev/null
  lbatch --catalogue v.mdb "$schedule" -o linux.csv --report linux.pdf --date 2027-01-03 2>/dev/null
  wbatch --catalogue v.mdb "$schedule" -o win.csv --report win.pdf --date 2027-01-03 2>err.txt
  cat err.txt
  pdffonts win.pdf | awk "NR > 2 && !(\$(NF-4) == \"yes\" && \$(NF-3) == \"yes\")" | grep -q . && exit 1
  pdftotext -layout linux.pdf linux.txt 2>/dev/null && pdftotext -layout win.pdf win.txt 2>/dev/null
  diff linux.txt win.txt'

# The reader's sandbox seen from inside, by a stand-in started as the reader
# is: every privilege gone but one, the groups beyond a plain user's
# deny-only, in its job, and the catalogue's handle it reads from refuses a
# write. Wine 8 shows no more: it accepts the low integrity level and keeps
# the token at its own (high), and so lets the stand-in write in the user's
# profile; nor does its job refuse a second process. On Windows all three
# are refused.
check reader_runs_sandboxed '
  cp "$win/kelbrin-catalogue.exe" . && cp "$probe" kelbrin-access-reader.exe
  /usr/bin/python3 "$make_mdb" --jet4 "$sample" v.mdb
  cp v.mdb kept.mdb
  "$wine_run" ./kelbrin-catalogue.exe show v.mdb >out.txt 2>err.txt && exit 1
  cat err.txt
  grep -q "privileges=1 administrators=deny-only job=yes write-input=refused" err.txt
  grep -qE "integrity=0x(1000|3000) .* write-profile=(refused|allowed) process=(refused|allowed)$" err.txt
  cmp v.mdb kept.mdb'
# kelbrin-schedule.exe started from the command line with a workbook in a
# folder named in Chinese with spaces and a character beyond the BMP (a
# surrogate pair in UTF-16), as the shell starts it for a file
# dropped on the program or its Start-menu shortcut (the path its one
# argument, read through CommandLineToArgvW), its 选型 pressed from another
# process: the workbook beside the schedule holds kelbrin-batch.exe's cells,
# the calculation sheet beside it reads as kelbrin-batch.exe --report's, and
# the two there already are replaced only when the user says yes.
check schedule_program_sizes_beside_the_schedule '
  mkdir "项目 𠀀 一期"
  /usr/bin/python3 -c "import csv, openpyxl, sys
def cell(text):
    try: return float(text)
    except ValueError: return text
wb = openpyxl.Workbook()
for row in csv.reader(open(sys.argv[1], encoding=\"utf-8\")): wb.active.append([cell(c) for c in row])
wb.save(sys.argv[2])" "$schedule" "项目 𠀀 一期/阀门 表.xlsx"
  given="Z:$(printf "%s" "$PWD/项目 𠀀 一期/阀门 表.xlsx" | tr / "\\\\")"
  results="项目 𠀀 一期/阀门 表-选型结果.xlsx"
  sheet="项目 𠀀 一期/阀门 表-计算书.pdf"
  # The sheet dated as the batch dates its own.
  export SOURCE_DATE_EPOCH=1798934400
  run() {
    xvfb-run -a bash "$source_dir/scripts/windows/tests/schedule_program_run.sh" "$wine_run" "$press" "$1" \
      "$win/kelbrin-schedule.exe" "$given" >"$1.txt" 2>xvfb.err ||
      { cat "$1.txt" xvfb.err program.log; return 1; }
  }
  run yes
  grep -qxF "$given" yes.txt || { cat yes.txt; exit 1; }
  grep -qF "已写入 阀门 表-选型结果.xlsx 和 阀门 表-计算书.pdf" yes.txt || { cat yes.txt; exit 1; }
  if grep -qE "^(question|message): " yes.txt; then cat yes.txt; exit 1; fi
  wbatch "$given" -o batch.xlsx --report batch.pdf
  /usr/bin/python3 "$source_dir/tests/spreadsheets/same_cells.py" "$results" batch.xlsx
  pdffonts "$sheet" | awk "NR > 2 && !(\$(NF-4) == \"yes\" && \$(NF-3) == \"yes\")" | grep -q . && exit 1
  pdftotext -layout "$sheet" window.txt 2>/dev/null && pdftotext -layout batch.pdf batch.txt 2>/dev/null
  diff window.txt batch.txt
  asked="question: 阀门 表-选型结果.xlsx、阀门 表-计算书.pdf 已存在。替换它们吗？"
  printf mine >"$results" && printf "mine too" >"$sheet"
  run no
  grep -qxF "$asked" no.txt || { cat no.txt; exit 1; }
  [ "$(cat "$results")" = mine ] && [ "$(cat "$sheet")" = "mine too" ]
  run yes
  grep -qxF "$asked" yes.txt || { cat yes.txt; exit 1; }
  /usr/bin/python3 "$source_dir/tests/spreadsheets/same_cells.py" "$results" batch.xlsx
  pdftotext -layout "$sheet" window.txt 2>/dev/null && diff window.txt batch.txt'

# What the stand-in could do here that Windows refuses it, said on every run.
for unenforced in "integrity=0x3000" write-profile=allowed process=allowed; do
  grep -qF "$unenforced" "$work/reader_runs_sandboxed/err.txt" 2>/dev/null &&
    echo "note: not enforced by Wine, shown only on Windows: the reader's stand-in saw $unenforced"
done

if [ "$failed" -ne 0 ]; then
  echo "$failed Windows case(s) failed"
  exit 1
fi
echo "all Windows cases passed"
