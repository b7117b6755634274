#!/usr/bin/env bash
# Configures and builds Kelbrin in build/ (or the folder given as $1); further
# arguments go to cmake's configure step.
#
#   bash scripts/build.sh [DIR] [--programs] [CMAKE_ARGS...]
#
# --programs builds only the programs and their catalogue; a folder configured
# for the first time that way leaves the tests and benchmarks out, so that
# their packages need not be installed (scripts/test.sh turns them back on).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
shift || true
target=()
if [ "${1:-}" = "--programs" ]; then
  shift
  target=(--target programs)
  [ -f "$dir/CMakeCache.txt" ] || set -- -DBUILD_TESTING=OFF -DKELBRIN_BENCH=OFF "$@"
fi
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$dir" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${target[@]}"
