#!/usr/bin/env bash
# Builds the whole suite with AddressSanitizer and UndefinedBehaviorSanitizer
# in build-asan/ and runs it; any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh build-asan -DKELBRIN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
# libxkbcommon-x11 (the real-window test) reads past a string in strndup, a
# fault of the system library that ASan would stop the program on.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_strndup=0"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
QT_QPA_PLATFORM=offscreen ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
