#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: the tests,
# the command-line tools' tests in a build without Qt, the same tests built
# with AddressSanitizer and UndefinedBehaviorSanitizer,
# and a bounded run of every fuzz target (FUZZ_SECONDS each, 30 by default).
# --quick runs the tests of the plain build only.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --test
bash scripts/build.sh build -DBUILD_TESTING=ON -DKELBRIN_BENCH=ON
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$(nproc)"
[ "${1:-}" = "--quick" ] && exit 0
bash scripts/nogui.sh
# The Windows tools, cross-built (the libraries from Debian's sources the
# first time) and tested under Wine: under 6 minutes on 2 cores from nothing.
bash scripts/windows/test.sh
bash scripts/sanitize.sh
bash scripts/fuzz.sh
