# check NAME BODY: BODY run by bash -e in a fresh folder $work/NAME, any
# command that fails failing the case, which is then told with that command
# and the start of its output; $failed counts the failed cases. Sourced by
# the Windows cases' scripts, which set $work (and may export a $name of
# their own to the bodies).
: "${failed:=0}"
check() {
  local case_name="$1" body="$2" dir="$work/$1"
  mkdir -p "$dir"
  # The ERR trap names the command that failed.
  if ! (cd "$dir" && bash -e -o pipefail -c "trap 'echo \"failed: \$BASH_COMMAND\"' ERR
$body") >"$dir.log" 2>&1; then
    echo "FAIL: $case_name"
    sed 's/^/    /' "$dir.log" | head -20
    failed=$((failed + 1))
  fi
}
