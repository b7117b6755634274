# Cross-building the Windows programs on Debian with mingw-w64 (posix
# threads, for std::thread and std::mutex). KELBRIN_WIN_PREFIX is the folder
# of the libraries that scripts/windows/prefix.sh builds; the tests run under
# Wine through the emulator.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

set(KELBRIN_WIN_PREFIX "$ENV{KELBRIN_WIN_PREFIX}" CACHE PATH "The Windows libraries' prefix")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KELBRIN_WIN_PREFIX)
set(CMAKE_FIND_ROOT_PATH ${KELBRIN_WIN_PREFIX} /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${KELBRIN_WIN_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
# Every file and standard stream in binary mode (binmode.o for the files a
# program opens, binary_streams.o for the three it starts with): the tools'
# output is the same bytes as on Linux (no CR before each LF), and a
# catalogue on a pipe stays intact.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-static -static-libgcc -static-libstdc++ /usr/${triple}/lib/binmode.o ${KELBRIN_WIN_PREFIX}/lib/binary_streams.o")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/windows/wine-run.sh)
