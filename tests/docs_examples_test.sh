#!/usr/bin/env bash
# The worked examples written in the documents stay true: each document's
# schedule block, sized by kelbrin-batch with a sample catalogue of the
# test's own, gives its results block byte for byte.
#
#   docs_examples_test.sh <kelbrin-batch> <kelbrin-catalogue> <source dir> DOC...
set -uo pipefail
batch="$1"
catalogue_tool="$2"
source="$3"
shift 3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$catalogue_tool" build "$source/data/valve.csv" "$work/Valve.mdb" >"$work/build.log" 2>&1 ||
  { cat "$work/build.log"; echo "cannot build the sample catalogue"; exit 1; }

# The fenced block that follows the marker line "<!-- worked examples: NAME -->".
block() {
  awk -v marker="<!-- worked examples: $2 -->" '
    $0 == marker { armed = 1; next }
    armed && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$1"
}

status=0
for doc in "$@"; do
  block "$doc" schedule >"$work/schedule.csv"
  block "$doc" results >"$work/expected.csv"
  if [ ! -s "$work/schedule.csv" ] || [ ! -s "$work/expected.csv" ]; then
    echo "$doc: no worked examples (schedule and results blocks) found"
    status=1
    continue
  fi
  # 3: the examples hold rows that are not sized, on purpose.
  "$batch" --catalogue "$work/Valve.mdb" "$work/schedule.csv" >"$work/actual.csv" 2>"$work/stderr"
  code=$?
  if [ $code -ne 0 ] && [ $code -ne 3 ]; then
    cat "$work/stderr"
    echo "$doc: kelbrin-batch failed on the schedule"
    status=1
    continue
  fi
  if ! diff -u "$work/expected.csv" "$work/actual.csv" >"$work/diff"; then
    echo "$doc: the results written differ from what kelbrin-batch gives (- written, + computed):"
    cat "$work/diff"
    status=1
  else
    echo "$doc: $(($(wc -l <"$work/expected.csv") - 1)) worked examples hold"
  fi
done
exit $status
