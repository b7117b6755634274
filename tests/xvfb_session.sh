# Sourced by a test that runs a program on a virtual X server, once it has
# checked for the tools it needs: makes the folder $work, starts Xvfb on a
# free display (the test ends skipped, 77, when it does not start; "keep" as
# the first argument keeps it running between clients) and on exit ends the
# program whose id is in $app_pid and Xvfb and removes $work. fail ends the
# test failed; x runs an X call with a time limit of its own.
. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
work="$(mktemp -d)"
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && stop "$app_pid"
  stop_xvfb
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() { echo "FAIL: $*"; exit 1; }

# Every X call has its own time limit and every wait a deadline, so a test
# ends within its time whatever happens.
x() { timeout 5 "$@" 2>/dev/null; }

start_xvfb "${1:-}" || exit 77

# In a sanitizer build: libxkbcommon-x11 hands strndup a buffer that ends
# without a NUL within its length, which is allowed but trips ASan's strict
# string check; that check is for our code, not the X libraries.
if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"; fi
