#!/usr/bin/env bash
# The window's caption checks on a real window under a virtual X server, at
# the scale factors of common high-density screens. Keeps a screenshot of
# every checked state per scale in <screenshot folder>.
#
#   window_scaled_test.sh <window_fit_tests binary> <screenshot folder>
#
# Exits 77 (skipped) only when there is no X server to run it with.
set -uo pipefail

binary="$1"
shots="$2"
skip=77
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit $skip; }

. "$(dirname "$0")/xvfb_session.sh" keep
rm -rf "$shots"
failed=0
for scale in 1 1.25 1.5 2; do
  if QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" KELBRIN_SHOT_DIR="$shots" \
      timeout 60 "$binary" --gtest_brief=1 >"$work/scale-$scale.log" 2>&1; then
    echo "scale $scale: every caption fits"
  else
    cat "$work/scale-$scale.log"
    echo "FAIL: scale $scale"
    failed=1
  fi
done
echo "screenshots: $shots"
exit $failed
