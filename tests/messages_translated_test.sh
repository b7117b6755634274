#!/usr/bin/env bash
# Every text the tools look up has its Chinese translation: the template made
# afresh from the sources (po/update.sh) against po/zh_CN.po, where an entry
# that is missing, untranslated or fuzzy fails; each translation keeps the
# places {0}, {1}, ... of its English text; and the template kept in po/ is
# the one the sources make.
#   messages_translated_test.sh SOURCE_DIR
set -uo pipefail
src="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
bash "$src/po/update.sh" --to "$work/fresh.pot" || exit 1
msgcmp "$src/po/zh_CN.po" "$work/fresh.pot" || { echo "FAIL: po/zh_CN.po lacks the translations named above"; status=1; }
for pair in "$src/po/kelbrin.pot $work/fresh.pot" "$work/fresh.pot $src/po/kelbrin.pot"; do
  # shellcheck disable=SC2086
  msgcmp --use-untranslated $pair >/dev/null 2>&1 ||
    { echo "FAIL: po/kelbrin.pot is not what the sources make: run bash po/update.sh"; status=1; break; }
done
python3 - "$src/po/zh_CN.po" <<'PY' || status=1
import re, subprocess, sys
# msgcat writes each entry on one line per field, which keeps the parse small.
text = subprocess.run(["msgcat", "--no-wrap", sys.argv[1]], capture_output=True, text=True, check=True).stdout
fail = False
for block in text.split("\n\n"):
    ids = re.findall(r'^msgid(?:_plural)? "(.*)"$', block, re.M)
    strs = re.findall(r'^msgstr(?:\[\d\])? "(.*)"$', block, re.M)
    if not ids or not ids[0] or block.lstrip().startswith("#~"):
        continue
    places = lambda s: sorted(set(re.findall(r"\{\d\}", s)))
    for s in strs:
        if s and places(s) != places(ids[0]):
            print(f"FAIL: {ids[0][:60]!r}: places {places(ids[0])} but the translation has {places(s)}")
            fail = True
sys.exit(1 if fail else 0)
PY
exit $status
