#!/usr/bin/env bash
# Installs what building and running the programs needs, builds the programs
# (not the tests) and opens the calculator.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh build --programs
exec build/bin/kelbrin
