#!/usr/bin/env bash
# Every program answers --version with the project's version and exits; the
# window's program does so without a display, so it cannot have started Qt.
# usage: version_test.sh VERSION PROGRAM...
set -uo pipefail
version="$1"
shift
status=0
for program in "$@"; do
  name="$(basename "$program")"
  said="$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 10 "$program" --version 2>&1)"
  rc=$?
  if [ "$rc" != 0 ] || [ "$said" != "$name (Kelbrin) $version" ]; then
    echo "$name --version: exit $rc, said: $said"
    status=1
  fi
done
exit $status
