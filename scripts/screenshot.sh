#!/usr/bin/env bash
# Makes docs/window.png, the README's picture of the window: the real program
# on a virtual X server, after a sample calculation (a flow of 4 m3/h).
# Builds in build/ (or the folder given as $1) first.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
bash scripts/deps.sh --test
bash scripts/build.sh "$dir"
bash tests/window_real_test.sh "$dir/bin/kelbrin" docs/window.png
