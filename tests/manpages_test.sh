#!/usr/bin/env bash
# Each tool's manual page names every option and command its --help names, so
# the two cannot drift apart as options are added.
# usage: manpages_test.sh MAN_DIR BIN_DIR
set -euo pipefail
man_dir="$1"
bin_dir="$2"
status=0
tools="kelbrin-batch kelbrin-catalogue"
# The window's program is not built without Qt.
[ -x "$bin_dir/kelbrin" ] && tools="$tools kelbrin"
for tool in $tools; do
  page="$man_dir/$tool.1"
  # roff writes a hyphen as \-; compare without the escapes.
  text="$(sed 's/\\-/-/g' "$page")"
  for option in $("$bin_dir/$tool" --help | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u); do
    grep -qF -- "$option" <<<"$text" || { echo "$tool: $option is in --help but not in $page"; status=1; }
  done
done
for command in $("$bin_dir/kelbrin-catalogue" --help | sed -nE 's/^(usage:| ) *kelbrin-catalogue ([a-z]+) .*/\2/p' | sort -u); do
  grep -qE "^\.(B|SS|TP|IP).*\b$command\b|^\.B $command" "$man_dir/kelbrin-catalogue.1" ||
    { echo "kelbrin-catalogue: command $command is in --help but not in its manual page"; status=1; }
done
exit $status
