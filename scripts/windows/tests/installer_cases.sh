#!/usr/bin/env bash
# The Windows installer under Wine, in a Wine prefix of its own made afresh
# (no earlier install, no catalogue): a silent install, what it leaves (the
# files, the Start-menu entry, the entry in Add or Remove Programs, the sample
# catalogue at C:\valve\Valve.mdb), the installed programs at work on that
# catalogue, an upgrade by a second installer that keeps an engineer's own
# catalogue and one over a catalogue that is still the sample, and silent
# uninstalls that take everything of theirs and leave an engineer's
# catalogue; and the portable zip beside the installer, unpacked and run.
# First, before anything is installed, its pages as a user reads them.
# The steps build on each other, in order.
#
#   installer_cases.sh TREE LINUX_BIN WINDOW_TEXTS PREFIX_DIR INSTALLER_PAGES SCHEDULE_PRESS
#
# TREE is the cross-build (its kelbrin-setup-VERSION.exe, the script it was
# made from and kelbrin-VERSION-win64.zip), WINDOW_TEXTS the cross-built
# window_texts.exe, PREFIX_DIR the folder for the Wine prefix (emptied
# first), INSTALLER_PAGES the cross-built installer_pages.exe, SCHEDULE_PRESS
# the cross-built schedule_press.exe.
set -uo pipefail

tree="$(cd "$1" && pwd)"
linux="$(cd "$2" && pwd)"
window_texts="$(cd "$(dirname "$3")" && pwd)/$(basename "$3")"
export WINEPREFIX="$4"
installer_pages="$(cd "$(dirname "$5")" && pwd)/$(basename "$5")"
press="$(cd "$(dirname "$6")" && pwd)/$(basename "$6")"
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(cd "$here/../../.." && pwd)"
wine_run="$source_dir/scripts/windows/wine-run.sh"
nsi="$tree/packaging/windows/kelbrin.nsi"
version="$(sed -n 's/^ *!define VERSION "\(.*\)"$/\1/p' "$nsi")"
setup="$tree/kelbrin-setup-$version.exe"
portable="$tree/kelbrin-$version-win64.zip"
for made in "$setup" "$portable"; do
  [ -f "$made" ] || { echo "no $made"; exit 1; }
done
schedule="$source_dir/examples/schedule.csv"
make_mdb="$source_dir/tests/access/make_mdb.py"
sample="$tree/share/valve/Valve.sample.mdb"

drive="$WINEPREFIX/drive_c"
program_dir="$drive/Program Files/Kelbrin"
start_menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs"
name="$(sed -n 's/^!define NAME "\(.*\)"$/\1/p' "$nsi")"
schedule_name="$(sed -n 's/^!define SCHEDULE_NAME "\(.*\)"$/\1/p' "$nsi")"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelbrin'
catalogue="$drive/valve/Valve.mdb"
installed_files=(kelbrin.exe kelbrin-schedule.exe kelbrin-batch.exe kelbrin-catalogue.exe kelbrin-access-reader.exe
  Valve.sample.mdb LICENSE.txt uninstall.exe doc/README.md doc/README.zh-CN.md doc/method.md doc/method.zh-CN.md
  share/locale/zh_CN/LC_MESSAGES/kelbrin.mo)

work="$(mktemp -d)"
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
"$wine_run" wineboot -u </dev/null >/dev/null 2>&1
# Detached from our pipes, as in the Windows step.
"$wine_run" cmd /c exit </dev/null >/dev/null 2>&1
# The window and the program that reads it share a Wine desktop of their own,
# made on the X server they start on: the default one belongs to the
# explorer that wineboot started with no X server, where no window shows.
for program in kelbrin.exe window_texts.exe; do
  "$wine_run" reg add "HKCU\\Software\\Wine\\AppDefaults\\$program\\Explorer" /v Desktop /d installer-tests /f \
    </dev/null >/dev/null 2>&1
done
"$wine_run" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v installer-tests /d 1280x1024 /f </dev/null >/dev/null 2>&1

w() { "$wine_run" "$@" </dev/null; }
# The uninstall entry's values as name=value lines, unescaped: reg export writes
# UTF-16, which keeps the Chinese name that reg query's output loses.
entry() {
  rm -f "$work/entry.reg"
  w reg export "$key" 'Z:'"$(printf '%s' "$work/entry.reg" | tr / '\\')" /y >/dev/null 2>&1 || return 1
  iconv -f UTF-16LE -t UTF-8 "$work/entry.reg" | tr -d '\r' | sed -n 's/^"\(.*\)"=\(.*\)$/\1=\2/p' |
    sed 's/\\\\/\x01/g; s/\\"/"/g; s/\x01/\\/g'
}
# Waits for the uninstaller, which finishes in a copy of itself after its
# own process has ended, to take the folder away.
gone() {
  for _ in $(seq 100); do
    [ ! -e "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
# Starts the installed kelbrin.exe, reads its window from window_texts.exe
# into texts.txt and sees it end once closed; run by xvfb-run, a sh script
# that passes on no shell functions, so a script of its own.
cat >"$work/window_run.sh" <<'RUN'
timeout 120 "$wine_run" "C:\\Program Files\\Kelbrin\\kelbrin.exe" </dev/null &
program=$!
texts=0
timeout 120 "$wine_run" "$window_texts" 60 </dev/null >texts.txt || texts=$?
wait "$program" && [ "$texts" -eq 0 ]
RUN
# Starts the installer as a user would and reads its first two pages into
# pages.txt from installer_pages.exe, which goes on from the first to the
# second; there the installer is ended, before it installs anything.
cat >"$work/pages_run.sh" <<'RUN'
# Only here is the installer in a desktop of its own, with the program that
# reads it: a silent install started later without an X server would make
# that desktop where no window shows.
for program in installer_pages.exe "$(basename "$setup")"; do
  "$wine_run" reg add "HKCU\\Software\\Wine\\AppDefaults\\$program\\Explorer" /v Desktop /d installer-pages /f \
    </dev/null >/dev/null 2>&1
done
"$wine_run" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v installer-pages /d 1280x1024 /f </dev/null >/dev/null 2>&1
timeout 120 "$wine_run" "$setup" </dev/null >/dev/null 2>&1 &
program=$!
pages=0
timeout 120 "$wine_run" "$installer_pages" "$name 安装" 2 </dev/null >pages.txt || pages=$?
"$wine_run" taskkill /F /IM "$(basename "$setup")" </dev/null >/dev/null 2>&1 || true
wait "$program" || true
"$wine_run" reg delete "HKCU\\Software\\Wine\\AppDefaults\\$(basename "$setup")" /f </dev/null >/dev/null 2>&1
[ "$pages" -eq 0 ]
RUN
# A catalogue of an engineer's own: three rows of the sample's, built by the
# Linux tool.
head -4 "$source_dir/data/valve.csv" >"$work/own.csv"
"$linux/kelbrin-catalogue" build "$work/own.csv" "$work/own.mdb" >/dev/null
# A later release's sample: another set of rows.
head -20 "$source_dir/data/valve.csv" >"$work/later.csv"
"$linux/kelbrin-catalogue" build "$work/later.csv" "$work/later.mdb" >/dev/null
# The later release's installer: the same script, another version and sample.
makensis -V1 -DVERSION="$version.99" -DVIVERSION=0.0.0.99 -DSAMPLE="$work/later.mdb" \
  -DOUTFILE="$work/later-setup.exe" "$nsi"

export tree linux window_texts installer_pages press here wine_run setup portable nsi version schedule make_mdb sample drive program_dir start_menu
export name schedule_name key catalogue work source_dir
# sizes_as_linux EXE CATALOGUE: the Windows kelbrin-batch EXE on the example
# schedule with its own catalogue gives the same bytes and exit status as the
# Linux tool with --catalogue CATALOGUE, models from the catalogue among them
# (the example's rows left unsized on purpose make both exit with 3).
sizes_as_linux() {
  local ws=0 ls=0
  "$linux/kelbrin-batch" --catalogue "$2" "$schedule" >linux.csv 2>/dev/null || ls=$?
  w "$1" "$schedule" >win.csv 2>/dev/null || ws=$?
  [ "$ws" -eq "$ls" ] || { echo "exit status $ws on Windows, $ls on Linux"; return 1; }
  cmp win.csv linux.csv && grep -q SAMPLE- win.csv
}
# Fails when COMMAND succeeds: bash -e lets a failing "! COMMAND" pass.
not() { if "$@"; then return 1; fi; }
export -f w entry gone not sizes_as_linux

. "$here/check_case.sh"

check installer_pages_are_chinese_and_name_their_buttons '
  xvfb-run -a bash "$work/pages_run.sh" 2>xvfb.err || { cat pages.txt xvfb.err; exit 1; }
  # The desktop the installer was shown in belongs to an X server that has
  # gone: a fresh server, detached, for the cases after.
  wineserver -k 2>/dev/null || true
  "$wine_run" cmd /c exit </dev/null >/dev/null 2>&1
  # The licence: the Chinese rendering, then the English text, said to be
  # the binding one; the page names its button as the button reads.
  /usr/bin/python3 - pages.txt <<"CHECK"
import re, sys
pages = open(sys.argv[1], encoding="utf-8").read().split("--- page ")[1:]
assert len(pages) == 2, pages
licence, directory = pages
zh, en = licence.find("特此免费授予"), licence.find("Permission is hereby granted")
assert 0 <= zh < en, "the rendering before the English text"
assert "英文原文是具有约束力的文本" in licence, "the page says which text binds"
assert "我接受(&I)" in licence.splitlines(), "the licence page'"'"'s button"
assert "许可证协议" in licence and "选择安装位置" in directory, "the pages'"'"' Chinese titles"
# Every [button] a page names is a button of that page, as it reads.
for page in pages:
    lines = page.splitlines()
    for named in re.findall(r"\[([^\]]+)\]", page):
        if named == "PgDn":
            continue
        button = re.sub(r"\((\w)\)", r"(&\1)", named)
        assert button in lines, f"[{named}] named, no button {button}: {[b for b in lines if chr(38) in b]}"
CHECK
  [ ! -e "$program_dir" ] && [ ! -e "$catalogue" ]'

check silent_install_puts_everything_in_place '
  [ ! -e "$catalogue" ]
  w "$setup" /S
  for f in '"${installed_files[*]}"'; do [ -f "$program_dir/$f" ] || { echo "missing $f"; exit 1; }; done
  [ -f "$start_menu/$name.lnk" ] || { ls -R "$start_menu"; exit 1; }
  case "$name" in *[!\ -~]*) ;; *) echo "the name $name is not the Chinese one"; exit 1 ;; esac
  # The schedule window has an entry of its own, which starts its program.
  [ -f "$start_menu/$schedule_name.lnk" ] || { ls -R "$start_menu"; exit 1; }
  case "$schedule_name" in *[!\ -~]*) ;; *) echo "the name $schedule_name is not the Chinese one"; exit 1 ;; esac
  tr -d "\\000" <"$start_menu/$schedule_name.lnk" | grep -aqF kelbrin-schedule.exe
  entry >entry.txt
  grep -qxF "DisplayName=\"$name\"" entry.txt
  grep -qxF "DisplayVersion=\"$version\"" entry.txt
  grep -qxF "UninstallString=\"\"C:\\Program Files\\Kelbrin\\uninstall.exe\"\"" entry.txt ||
    { cat entry.txt; exit 1; }
  not grep -q "^Publisher=" entry.txt
  cmp "$catalogue" "$sample"'

check installed_tools_speak_the_users_language '
  LC_ALL=zh_CN.UTF-8 w "C:\\Program Files\\Kelbrin\\kelbrin-batch.exe" --nope 2>zh.txt || true
  grep -qF "未知选项 \"--nope\"" zh.txt || { cat zh.txt; exit 1; }
  LC_ALL=C.UTF-8 w "C:\\Program Files\\Kelbrin\\kelbrin-batch.exe" --nope 2>en.txt || true
  grep -qF "unknown option \"--nope\"" en.txt || { cat en.txt; exit 1; }'

check installed_programs_size_with_the_catalogue_at_its_place '
  # kelbrin-batch.exe with no --catalogue reads C:\valve\Valve.mdb: the same
  # output as the Linux tool on the sample, models and all.
  sizes_as_linux "C:\\Program Files\\Kelbrin\\kelbrin-batch.exe" "$sample"
  w "C:\\Program Files\\Kelbrin\\kelbrin-catalogue.exe" check >check.txt
  grep -qxF "file:    C:\\valve\\Valve.mdb" check.txt
  # An Access catalogue there is read by the installed reader.
  cp "$catalogue" sample.mdb
  /usr/bin/python3 "$make_mdb" --jet4 "$source_dir/data/valve.csv" jet4.mdb
  cp jet4.mdb "$catalogue"
  sizes_as_linux "C:\\Program Files\\Kelbrin\\kelbrin-batch.exe" jet4.mdb
  cp sample.mdb "$catalogue"'

check installed_window_starts_and_closes '
  xvfb-run -a bash "$work/window_run.sh" 2>xvfb.err || { cat texts.txt xvfb.err; exit 1; }
  { head -1 texts.txt | grep -qx Kelbrin && grep -qx 计算 texts.txt && grep -qx 取消 texts.txt &&
    grep -qx 冷/热水 texts.txt; } || { cat texts.txt; exit 1; }'

# A schedule dropped on the Start-menu entry "Kelbrin 批量选型": the shell
# starts the shortcut with the file (start, as ShellExecuteEx does), its
# program opens it, and 选型 writes the workbook and the sheet beside it.
check installed_schedule_entry_opens_a_file_dropped_on_it '
  mkdir "项目 一期"
  cp "$schedule" "项目 一期/阀门 表.csv"
  given="Z:$(printf "%s" "$PWD/项目 一期/阀门 表.csv" | tr / "\\\\")"
  xvfb-run -a bash "$here/schedule_program_run.sh" "$wine_run" "$press" yes \
    start /wait "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\$schedule_name.lnk" "$given" \
    >press.txt 2>xvfb.err || { cat press.txt xvfb.err program.log; exit 1; }
  grep -qxF "$given" press.txt || { cat press.txt; exit 1; }
  grep -qF "已写入 阀门 表-选型结果.xlsx" press.txt || { cat press.txt; exit 1; }
  if grep -qE "^(question|message): " press.txt; then cat press.txt; exit 1; fi
  [ -s "项目 一期/阀门 表-选型结果.xlsx" ] && [ -s "项目 一期/阀门 表-计算书.pdf" ]'

check portable_zip_holds_the_installed_files_and_runs_unpacked '
  mkdir "$drive/portable" && (cd "$drive/portable" && cmake -E tar xf "$portable")
  diff <(cd "$drive/portable/kelbrin-$version-win64" && find . -type f | sort) \
       <(cd "$program_dir" && find . -type f ! -name uninstall.exe | sort)
  sizes_as_linux "C:\\portable\\kelbrin-$version-win64\\kelbrin-batch.exe" "$sample"
  rm -rf "$drive/portable"'

check a_running_program_holds_off_upgrade_and_uninstall '
  # kelbrin-batch.exe waiting on its input until the sleep that writes it
  # ends. Only the two of them hold the pipe: a descriptor of this shell
  # would pass to every Wine process started after it, a new wineserver
  # among them, and keep the pipe open.
  batch="C:\\Program Files\\Kelbrin\\kelbrin-batch.exe"
  running() { ps -eo args | grep -F "$1" | grep -v grep >/dev/null; }
  (echo $BASHPID >sleep.pid; exec sleep 300) | "$wine_run" "$batch" >/dev/null 2>&1 &
  held=$!
  for _ in $(seq 200); do running "$batch" && break; sleep 0.1; done
  running "$batch" || { echo "$batch did not start"; ps -eo args | grep -F .exe; exit 1; }
  status=0
  w "$work/later-setup.exe" /S || status=$?
  [ "$status" -eq 2 ]
  cmp "$program_dir/Valve.sample.mdb" "$sample" && cmp "$catalogue" "$sample"
  entry | grep -qxF "DisplayVersion=\"$version\""
  # The uninstaller ends in a copy of itself that it leaves running, Un.exe
  # with the folder after "_?=".
  (cd "$program_dir" && find . | sort) >before.txt
  w "C:\\Program Files\\Kelbrin\\uninstall.exe" /S
  copy="Un.exe /S _?=C:\\Program Files\\Kelbrin"
  for _ in $(seq 40); do running "$copy" && break; sleep 0.05; done
  for _ in $(seq 100); do running "$copy" || break; sleep 0.1; done
  not running "$copy"
  diff before.txt <(cd "$program_dir" && find . | sort) && [ -f "$start_menu/$name.lnk" ]
  entry | grep -qxF "DisplayVersion=\"$version\""
  kill "$(cat sleep.pid)"
  wait "$held" || true
  for _ in $(seq 100); do running "$batch" || break; sleep 0.1; done
  not running "$batch"'

check upgrade_keeps_an_engineers_catalogue '
  cp "$work/own.mdb" "$catalogue"
  w "$work/later-setup.exe" /S
  cmp "$catalogue" "$work/own.mdb"
  cmp "$program_dir/Valve.sample.mdb" "$work/later.mdb"
  entry | grep -qxF "DisplayVersion=\"$version.99\""
  # Where the first install went, with no /D: one entry for each window, one folder.
  [ "$(ls "$start_menu" | grep -c "\.lnk$")" -eq 2 ]'

check install_over_replaces_a_catalogue_still_the_earlier_sample '
  cp "$work/later.mdb" "$catalogue"
  w "$setup" /S
  cmp "$catalogue" "$sample"
  entry | grep -qxF "DisplayVersion=\"$version\""'

check uninstall_takes_its_own_and_keeps_an_engineers_catalogue '
  cp "$work/own.mdb" "$catalogue"
  w "C:\\Program Files\\Kelbrin\\uninstall.exe" /S
  gone "$program_dir"
  [ ! -e "$start_menu/$name.lnk" ] && [ ! -e "$start_menu/$schedule_name.lnk" ]
  not entry
  cmp "$catalogue" "$work/own.mdb"'

check install_elsewhere_upgrade_there_and_uninstall_the_sample_catalogue_with_its_folder '
  rm -f "$catalogue"
  w cmd /c "$(printf "%s" "$setup" | sed "s|^|Z:|; s|/|\\\\|g") /S /D=C:\\阀门 工具\\Kelbrin"
  [ -f "$drive/阀门 工具/Kelbrin/kelbrin-batch.exe" ] && cmp "$catalogue" "$sample"
  # An upgrade with no /D goes where that install went, its new sample too.
  w "$work/later-setup.exe" /S
  cmp "$drive/阀门 工具/Kelbrin/Valve.sample.mdb" "$work/later.mdb" && cmp "$catalogue" "$work/later.mdb"
  [ ! -e "$program_dir" ]
  w "C:\\阀门 工具\\Kelbrin\\uninstall.exe" /S
  gone "$drive/阀门 工具/Kelbrin"
  gone "$drive/valve"
  not entry'

check a_folder_at_the_catalogues_place_is_left_alone '
  mkdir -p "$catalogue"
  touch "$catalogue/kept.txt"
  w "$setup" /S
  [ -f "$catalogue/kept.txt" ] && [ -f "$program_dir/kelbrin-batch.exe" ]
  w "C:\\Program Files\\Kelbrin\\uninstall.exe" /S
  gone "$program_dir"
  [ -f "$catalogue/kept.txt" ]'

if [ "$failed" -ne 0 ]; then
  echo "$failed installer case(s) failed"
  exit 1
fi
echo "all installer cases passed"
