#!/usr/bin/env bash
# `cmake --install` into a temporary prefix: the programs, the menu entry, the
# icon, the metainfo and the manual pages in place and valid; the programs
# find the catalogue beside their bin/; installing again keeps a catalogue the
# user built (and says so) but refreshes one that is still the sample.
#
#   install_test.sh <cmake> <build dir> <source dir> <sample catalogue>
set -uo pipefail
cmake="$1"
build="$2"
source="$3"
built_sample="$4"
. "$source/tests/installed_tree.sh"
need_tools

prefix="$work/prefix"
install() { "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; }; }
install
for f in bin/kelbrin bin/kelbrin-batch bin/kelbrin-catalogue share/valve/Valve.mdb share/valve/Valve.sample.mdb \
         share/doc/kelbrin/copyright share/doc/kelbrin/method.md share/doc/kelbrin/method.zh-CN.md; do
  [ -e "$prefix/$f" ] || fail "cmake --install left out $f"
done
check_desktop_files "$prefix"
check_programs_run "$prefix"
echo "installed tree: valid desktop files, programs find their catalogue"

own="$(build_own_catalogue "$prefix")"
for round in 1 2; do
  install
  grep -q "Keeping your valve catalogue $prefix/share/valve/Valve.mdb" "$work/install.log" \
    || { cat "$work/install.log"; fail "install $round over a catalogue of one's own does not say it keeps it"; }
  [ "$(sha256sum <"$prefix/share/valve/Valve.mdb")" = "$own" ] || fail "install $round replaced the user's catalogue"
done
cmp -s "$prefix/share/valve/Valve.sample.mdb" "$built_sample" || fail "the sample is not beside it"
echo "installing twice kept the user's catalogue, the sample beside it"

# Back to the sample, as the user can: the next install refreshes it quietly.
cp "$prefix/share/valve/Valve.sample.mdb" "$prefix/share/valve/Valve.mdb"
install
grep -q "Keeping" "$work/install.log" && fail "install keeps a catalogue that is the sample"
cmp -s "$prefix/share/valve/Valve.mdb" "$built_sample" || fail "the sample catalogue was not refreshed"
echo "a catalogue that is the sample is refreshed"
