#!/usr/bin/env bash
# The Debian package, made by CPack from the build tree and checked without
# installing it: its name, contents, paths and dependencies, lintian, and an
# unpacked copy in a temporary root whose maintainer scripts (run with
# DPKG_ROOT pointing there) make the catalogue the programs find, and keep a
# catalogue the user built over an upgrade. The machine is left as it was.
#
#   package_test.sh <cpack> <build dir> <source dir> <version>
set -uo pipefail
cpack="$1"
build="$2"
source="$3"
version="$4"
. "$source/tests/installed_tree.sh"
need_tools dpkg-deb lintian

installed_before="$(dpkg-query -W -f='${Status}' kelbrin 2>/dev/null)"

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; fail "cpack -G DEB"; }
deb="$work/out/kelbrin_${version}_amd64.deb"
[ -f "$deb" ] || { ls "$work/out"; fail "no kelbrin_${version}_amd64.deb"; }

# Contents: every file where Debian wants it, owned by root, and the
# catalogue the programs read not among them (dpkg would replace it).
dpkg-deb -c "$deb" >"$work/contents" || fail "dpkg-deb -c"
awk '{print $6}' "$work/contents" | sed 's|^\./||' >"$work/paths"
for path in usr/bin/kelbrin usr/bin/kelbrin-batch usr/bin/kelbrin-catalogue usr/libexec/kelbrin/kelbrin-access-reader \
            usr/share/applications/org.kelbrin.Kelbrin.desktop usr/share/metainfo/org.kelbrin.Kelbrin.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/org.kelbrin.Kelbrin.svg \
            usr/share/icons/hicolor/48x48/apps/org.kelbrin.Kelbrin.png \
            usr/share/man/man1/kelbrin.1.gz usr/share/man/man1/kelbrin-batch.1.gz \
            usr/share/man/man1/kelbrin-catalogue.1.gz usr/share/valve/Valve.sample.mdb \
            usr/share/man/zh_CN/man1/kelbrin.1.gz usr/share/man/zh_CN/man1/kelbrin-batch.1.gz \
            usr/share/man/zh_CN/man1/kelbrin-catalogue.1.gz usr/share/locale/zh_CN/LC_MESSAGES/kelbrin.mo \
            usr/share/doc/kelbrin/copyright usr/share/doc/kelbrin/changelog.gz \
            usr/share/doc/kelbrin/method.md usr/share/doc/kelbrin/method.zh-CN.md; do
  grep -qx "$path" "$work/paths" || fail "the package lacks /$path"
done
grep -qx 'usr/share/valve/Valve.mdb' "$work/paths" && fail "the package owns /usr/share/valve/Valve.mdb"
grep -v '^usr/' "$work/paths" | grep -v '^$' && fail "the package puts files outside /usr"
awk '$2 != "root/root"' "$work/contents" | grep . && fail "files not owned by root"

depends="$(dpkg-deb -f "$deb" Depends)"
for dep in libqt6widgets6 libsqlite3-0 libmdb3 fonts-wqy-zenhei fonts-arphic-gbsn00lp; do
  grep -q "$dep" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
# The fallback face is only recommended: the window is laid out for the two above.
recommends="$(dpkg-deb -f "$deb" Recommends)"
grep -q fonts-noto-cjk <<<"$depends" && fail "Depends names the fallback face: $depends"
for dep in fonts-noto-cjk qt6-translations-l10n; do
  grep -q "$dep" <<<"$recommends" || fail "Recommends lacks $dep: $recommends"
done
dpkg-deb -f "$deb" | grep -Ei 'https?://[^ ]*example\.(org|com|net)' && fail "the package names a placeholder address"
echo "package: $(basename "$deb"), Depends: $depends; Recommends: $recommends"

lintian --no-cfg "$deb" >"$work/lintian.log" 2>&1
cat "$work/lintian.log"
grep -q '^E:' "$work/lintian.log" && fail "lintian reports errors"
echo "lintian: no errors"

# Unpacked into a temporary root, and configured there as dpkg would.
root="$work/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
dpkg-deb -e "$deb" "$work/control" || fail "dpkg-deb -e"
script() { DPKG_ROOT="$root" sh "$work/control/$1" "${@:2}" >"$work/script.log" 2>&1 || { cat "$work/script.log"; fail "$1 $2"; }; }
script preinst install
script postinst configure
check_desktop_files "$root/usr"
check_programs_run "$root/usr"
# An Access catalogue, read by the reader the package keeps in libexec.
python3 "$source/tests/access/make_mdb.py" --jet4 "$source/data/valve.csv" "$work/Valve-access.mdb" || fail "make_mdb.py"
"$root/usr/bin/kelbrin-catalogue" check "$work/Valve-access.mdb" >"$work/check.log" 2>&1 ||
  { cat "$work/check.log"; fail "the package's kelbrin-catalogue cannot read an Access catalogue"; }
# The menu entry's command, found on PATH, opens the window and sizes.
exec_line="$(sed -n 's/^Exec=//p' "$root/usr/share/applications/org.kelbrin.Kelbrin.desktop")"
program="$(PATH="$root/usr/bin:$PATH" command -v "$exec_line")"
[ "$program" = "$root/usr/bin/kelbrin" ] || fail "the menu entry runs '$exec_line', not the package's kelbrin"
bash "$source/tests/window_real_test.sh" "$program" "$work/window.png" >"$work/window.log" 2>&1
status=$?
[ $status = 0 ] || [ $status = $skip ] || { cat "$work/window.log"; fail "the package's window"; }
echo "unpacked copy: the programs find the catalogue; the menu entry's window sizes"

# Two upgrades over a catalogue of one's own: kept, and said so.
own="$(build_own_catalogue "$root/usr")"
for round in 1 2; do
  script preinst upgrade "$version"
  dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
  script postinst configure "$version"
  grep -q "keeping your valve catalogue" "$work/script.log" || fail "upgrade $round does not say it keeps the catalogue"
  [ "$(sha256sum <"$root/usr/share/valve/Valve.mdb")" = "$own" ] || fail "upgrade $round replaced the user's catalogue"
done
script prerm remove
[ -f "$root/usr/share/valve/Valve.mdb" ] || fail "removing the package took the user's catalogue"
script postrm purge
[ -e "$root/usr/share/valve/Valve.mdb" ] && fail "purging the package left the catalogue"
echo "upgrades and removal keep the user's catalogue; purging takes it"

# A catalogue that is still the sample follows the package.
dpkg-deb -x "$deb" "$root" && script postinst configure
script preinst upgrade "$version"
dpkg-deb -x "$deb" "$root" && script postinst configure "$version"
grep -q "keeping" "$work/script.log" && fail "upgrade keeps a catalogue that is the sample"
cmp -s "$root/usr/share/valve/Valve.mdb" "$root/usr/share/valve/Valve.sample.mdb" || fail "no sample catalogue after upgrade"
script prerm remove
[ -e "$root/usr/share/valve/Valve.mdb" ] && fail "removing the package left the sample catalogue"

[ "$(dpkg-query -W -f='${Status}' kelbrin 2>/dev/null)" = "$installed_before" ] || fail "the machine's packages changed"
[ -e /usr/share/valve/Valve.sample.mdb ] && [ -z "$installed_before" ] && fail "files appeared in /usr/share/valve"
echo "the sample catalogue follows the package; nothing installed on this machine"
