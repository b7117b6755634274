#!/usr/bin/env bash
# Cross-builds the libraries the Windows programs link, as static
# x86_64-w64-mingw32 libraries, from Debian's own source packages: SQLite,
# expat, libzip (with the mingw sysroot's zlib), libharu, libmdb (with
# its opener over a stream made public), our small iconv for it and an
# fmemopen that only lets it link, and GoogleTest (Debian's googletest
# package keeps its source in /usr/src/googletest).
#
#   scripts/windows/libraries.sh [DEPS_DIR]
#
# DEPS_DIR (default build-win/deps) keeps the downloaded sources and one
# prefix per set of pinned versions, so a second run with nothing changed
# only prints the prefix's path (its last line of output).
set -eEuo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
here="$root/scripts/windows"
deps="$(mkdir -p "${1:-$root/build-win/deps}" && cd "${1:-$root/build-win/deps}" && pwd)"
jobs="${JOBS:-4}"
host=x86_64-w64-mingw32
sysroot=/usr/$host

# Source package, version, then each file of it with its sha256 (as Debian's
# signed Sources index lists them). mdbtools 1.0.0's orig tarball is missing
# from the bookworm mirror; 1.0.1 comes from trixie.
pins=(
  "sqlite3 3.40.1-2+deb12u2 bookworm-security
     sqlite3_3.40.1.orig.tar.xz aaa776260ab4dc976db34aa7891819484c8676b5b2783123ebc6301e2ca5d655
     sqlite3_3.40.1-2+deb12u2.debian.tar.xz 0843bc12e4364076477935ce313a6d0796fd899a989ff18ebb6545540e10e4ca"
  "expat 2.5.0-1+deb12u2 bookworm-security
     expat_2.5.0.orig.tar.gz ab00ee05c7067fd10a35c5d2a4922ebba746ddd50ff83b79c828da17bbdf1757
     expat_2.5.0-1+deb12u2.debian.tar.xz 7e29f5db5067e55193540089ed0f3ec9676704cf79dcea81a9bfb9f49435ae53"
  "libzip 1.7.3-1 bookworm
     libzip_1.7.3.orig.tar.xz a60473ffdb7b4260c08bfa19c2ccea0438edac11193c3afbbb1f17fbcf6c6132
     libzip_1.7.3-1.debian.tar.xz 40e53fe29b6572f6a7e68d274e759487a72d44a8cb46bf4483f990b9b5683cae"
  "libharu 2.3.0+dfsg-1 bookworm
     libharu_2.3.0+dfsg.orig.tar.xz 87e8269d4b1b333a6e44168b4209bc6442ae3a11557cc8dc386fed65400bd34e
     libharu_2.3.0+dfsg-1.debian.tar.xz 671f52769ce1fa1d864894ed3401b661b7af88e9267df03ea1c0989182da7450"
  "mdbtools 1.0.1-0.1 trixie
     mdbtools_1.0.1.orig.tar.gz 750cbf793bf5b7e296fdc359124393a0aef89ee663b7741ba4b1ca2ce30b3b37
     mdbtools_1.0.1-0.1.debian.tar.xz c6c93642c8527adb45f8f8fa6fb6df96e895cdfafbc134cb5fa9c0f690314e2f"
)
gtest_src=/usr/src/googletest

# The prefix is named by everything that goes into it: a change to a pin, to
# this script or to our own C sources builds a new one.
key="$( (printf '%s\n' "${pins[@]}"; dpkg-query -W -f='${Version}\n' googletest "g++-mingw-w64-x86-64-posix";
         cat "$0" "$here"/compat/*) | sha256sum | cut -c1-12)"
prefix="$deps/prefix-$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

# --- Sources: Debian's, through a private apt configuration so that the
# system's own sources and package lists stay as they are.
apt_dir="$deps/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" "$deps/src"
cat >"$apt_dir/sources.list" <<'EOF'
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian trixie main
EOF
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root")

verified() { # FILE SHA256
  [ -f "$deps/src/$1" ] && echo "$2  $deps/src/$1" | sha256sum --quiet -c - 2>/dev/null
}

want=()
for pin in "${pins[@]}"; do
  f=($pin)
  for ((i = 3; i < ${#f[@]}; i += 2)); do
    verified "${f[i]}" "${f[i+1]}" || { want+=("${f[0]}=${f[1]}"); break; }
  done
done
if [ ${#want[@]} -ne 0 ]; then
  apt-get -qq "${apt_opts[@]}" update
  # A missing .dsc (the mirror is a snapshot) makes apt-get give up on the
  # package after its tarballs are in: the sums below are the check.
  (cd "$deps/src" && apt-get -qq "${apt_opts[@]}" source --download-only "${want[@]}" >"$apt_dir/source.log" 2>&1) ||
    true
fi
for pin in "${pins[@]}"; do
  f=($pin)
  for ((i = 3; i < ${#f[@]}; i += 2)); do
    verified "${f[i]}" "${f[i+1]}" || {
      echo "libraries.sh: ${f[i]} is missing or does not match its sha256 (see $apt_dir/source.log)" >&2
      exit 1
    }
  done
done

# Each package unpacked fresh, with Debian's patches applied in series order.
work="$deps/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"/{include,lib/pkgconfig}
trap 'echo "libraries.sh: a step failed; its log is in $work" >&2' ERR
unpack() { # NAME -> prints the source folder
  local pin f
  for pin in "${pins[@]}"; do
    f=($pin)
    [ "${f[0]}" = "$1" ] || continue
    mkdir -p "$work/$1"
    tar -xf "$deps/src/${f[3]}" -C "$work/$1"
    local top
    top="$(find "$work/$1" -mindepth 1 -maxdepth 1 -type d | head -1)"
    tar -xf "$deps/src/${f[5]}" -C "$top"
    if [ -f "$top/debian/patches/series" ]; then
      local p
      while read -r p _; do
        case "$p" in ''|'#'*) continue ;; esac
        patch -s -d "$top" -p1 <"$top/debian/patches/$p"
      done <"$top/debian/patches/series"
    fi
    echo "$top"
  done
}

cc="$host-gcc-posix"
cflags="-O2 -g0"
cmake_cross=(-G Ninja -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=x86_64
             -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$host-g++-posix" -DCMAKE_RC_COMPILER="$host-windres"
             -DCMAKE_FIND_ROOT_PATH="$prefix;$sysroot" -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER
             -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY
             -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="$cflags" -DCMAKE_CXX_FLAGS_RELEASE="$cflags"
             -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF)
cmake_build() { # SOURCE_DIR BUILD_NAME ARGS...
  local src="$1" build="$work/build-$2"
  shift 2
  cmake -S "$src" -B "$build" "${cmake_cross[@]}" "$@" >"$work/$(basename "$build").log" 2>&1
  cmake --build "$build" -j "$jobs" >>"$work/$(basename "$build").log"
  cmake --install "$build" >>"$work/$(basename "$build").log"
}

# The zlib of the mingw sysroot, as a static library (not its import library).
zlib=(-DZLIB_LIBRARY="$sysroot/lib/libz.a" -DZLIB_INCLUDE_DIR="$sysroot/include")

echo "libraries.sh: building into $prefix" >&2

# SQLite: the amalgamation is made on this machine (it needs tclsh), then
# compiled for Windows.
src="$(unpack sqlite3)"
(cd "$src" && mkdir -p host && cd host && ../configure --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null)
"$cc" $cflags -DSQLITE_THREADSAFE=1 -DSQLITE_DEFAULT_FOREIGN_KEYS=0 -DSQLITE_OMIT_LOAD_EXTENSION \
  -c "$src/host/sqlite3.c" -o "$work/sqlite3.o"
"$host-ar" rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
cp "$src/host/sqlite3.h" "$src/host/sqlite3ext.h" "$prefix/include/"

# expat: the CVE-2024-8176 patch tests "#if XML_DTD == 1", and CMake's
# "#cmakedefine XML_DTD" defines it without a value.
src="$(unpack expat)"
sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$src/expat/expat_config.h.cmake"
cmake_build "$src/expat" expat -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
  -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=ON

# libzip: deflate only, Windows' own crypto for its (unused) encryption.
src="$(unpack libzip)"
cmake_build "$src" libzip "${zlib[@]}" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
  -DENABLE_GNUTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF \
  -DENABLE_WINDOWS_CRYPTO=ON -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF

# libharu, for the calculation sheet: static, with the mingw sysroot's zlib
# and without libpng (the sheet draws no images; the tarball's own
# hpdf_config.h would ask for png.h, so the macros say so too).
src="$(unpack libharu)"
cmake_build "$src" libharu "${zlib[@]}" -DLIBHPDF_SHARED=OFF -DLIBHPDF_STATIC=ON -DLIBHPDF_EXAMPLES=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON -DCMAKE_C_FLAGS="-DLIBHPDF_HAVE_NOPNGLIB -DHPDF_NOPNGLIB"

# What libmdb needs of a C library that msvcrt lacks (iconv, with GB18030 by
# our own table where Windows has no code page 54936, and fmemopen to link),
# and standard streams that carry bytes.
"$cc" $cflags -Wall -Wextra -c "$here/compat/iconv.c" -o "$work/iconv.o"
"$cc" $cflags -Wall -Wextra -c "$here/compat/gb18030.c" -o "$work/gb18030.o"
"$cc" $cflags -Wall -Wextra -c "$here/compat/fmemopen.c" -o "$work/fmemopen.o"
"$host-ar" rcs "$prefix/lib/libiconv.a" "$work/iconv.o" "$work/gb18030.o"
"$host-ar" rcs "$prefix/lib/libkelbrin_compat.a" "$work/fmemopen.o"
# Not a library: every program links it, whether it calls it or not.
"$cc" $cflags -Wall -Wextra -c "$here/compat/binary_streams.c" -o "$prefix/lib/binary_streams.o"
cp "$here/compat/iconv.h" "$here/compat/kelbrin_compat.h" "$prefix/include/"

# libmdb, with its own small stand-in for glib. Under MinGW: locale_t is
# _locale_t, and configure's "-D_spawnv=spawnv" (clashing with mingw's
# headers) and "-no-undefined" (failing every link test, iconv's included)
# go; fmemopen is ours, declared through a forced include.
src="$(unpack mdbtools)"
# Its opener over a stream made public: the Access reader hands libmdb the
# catalogue's own read-only handle, as a stream over memory would be a
# temporary file here, which the reader's sandbox may not create.
sed -i 's/^static MdbHandle \*mdb_handle_from_stream(FILE \*stream, MdbFileFlags flags) {$/MdbHandle *mdb_handle_from_stream(FILE *stream, MdbFileFlags flags) {/' \
  "$src/src/libmdb/file.c"
sed -i 's/^MdbHandle \*mdb_open_buffer(void \*buffer, size_t len, MdbFileFlags flags);$/&\nMdbHandle *mdb_handle_from_stream(FILE *stream, MdbFileFlags flags);/' \
  "$src/include/mdbtools.h.in"
for f in src/libmdb/file.c include/mdbtools.h.in; do
  grep -q '^MdbHandle \*mdb_handle_from_stream(FILE' "$src/$f" ||
    { echo "libraries.sh: libmdb's stream opener not made public in $f" >&2; exit 1; }
done
sed -i 's/^LOCALE_T=locale_t$/LOCALE_T=_locale_t/; s/\[LDFLAGS="\$LDFLAGS -no-undefined" CFLAGS="\$CFLAGS -D_spawnv=spawnv"\]/[]/' \
  "$src/configure.ac"
(cd "$src" && autoreconf -fi >/dev/null 2>&1)
(cd "$src" && ./configure -q --host=$host CC="$cc" CFLAGS="$cflags" \
   CPPFLAGS="-I$prefix/include -include kelbrin_compat.h" LDFLAGS="-L$prefix/lib" LIBS="-lkelbrin_compat" \
   ac_cv_func_fmemopen=yes --prefix="$prefix" --disable-shared --enable-static --disable-glib \
   --disable-man >"$work/mdbtools-configure.log" 2>&1)
grep -q -- "-DHAVE_ICONV=1" "$src/src/libmdb/Makefile" || { echo "libraries.sh: libmdb's configure found no iconv" >&2; exit 1; }
make -s -C "$src/src/libmdb" -j "$jobs" install >"$work/mdbtools-make.log" 2>&1
make -s -C "$src/include" install >>"$work/mdbtools-make.log"
make -s -C "$src" install-pkgconfigDATA >>"$work/mdbtools-make.log"
# Built without glib, libmdb declares its own small stand-in: under glib's
# names here, so that the reader's code includes <glib.h> on every system.
printf '#pragma once\n#include <mdbfakeglib.h>\n' >"$prefix/include/glib.h"
printf 'Name: glib-2.0\nDescription: libmdb'"'"'s stand-in for glib\nVersion: 2.0\nCflags:\nLibs:\n' \
  >"$prefix/lib/pkgconfig/glib-2.0.pc"

# GoogleTest, for the test programs.
cmake_build "$gtest_src" googletest -Dgtest_force_shared_crt=OFF -DINSTALL_GTEST=ON

# A prefix of static libraries only: pkg-config's plain --libs must give what
# a static link needs, so the private parts are made public.
for pc in "$prefix"/lib/pkgconfig/*.pc; do
  awk '/^Libs:/ { libs = libs " " substr($0, 6); next }
       /^Libs\.private:/ { libs = libs " " substr($0, 14); next }
       /^Requires\.private:/ { req = req " " substr($0, 18); next }
       /^Requires:/ { req = req " " substr($0, 10); next }
       { print }
       END { print "Libs:" libs; if (req != "") print "Requires:" req }' "$pc" >"$pc.new"
  mv "$pc.new" "$pc"
done
sed -i 's/^Libs: \(.*-lmdb\)/Libs: \1 -liconv -lkelbrin_compat/' "$prefix/lib/pkgconfig/libmdb.pc"

rm -rf "$work"
touch "$prefix/.complete"
# Prefixes of earlier pins are of no more use.
for old in "$deps"/prefix-* "$deps"/work-*; do
  [ "$old" = "$prefix" ] || rm -rf "$old"
done
echo "$prefix"
