#!/usr/bin/env bash
# Makes the message template kelbrin.pot from the command-line tools' sources
# and merges it into zh_CN.po, where new texts then wait for their
# translation (msgmerge marks near-matches fuzzy, to be checked).
#   bash po/update.sh            update po/kelbrin.pot and po/zh_CN.po
#   bash po/update.sh --to FILE  only write the template to FILE (the tests)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/po/kelbrin.pot"
merge=true
if [ "${1:-}" = "--to" ]; then
  out="$2"
  merge=false
fi
cd "$root"
# tr, trf and trn are text::Messages' lookups, msg makes a message to be said
# later and N_ marks a text kept for a lookup elsewhere.
xgettext --language=C++ --from-code=UTF-8 --keyword= --keyword=tr --keyword=trf --keyword=trn:2,3 --keyword=msg --keyword=N_ \
  --package-name=Kelbrin --no-wrap --sort-by-file --add-comments=TRANSLATORS: -o "$out" \
  $(ls access_reader/*.cpp app/*.cpp catalogue/*.cpp batch/*.cpp report/*.cpp batch/include/batch/*.h catalogue_tool/*.cpp catalogue_tool/include/catalogue_tool/*.h text/*.cpp text/include/text/*.h cli/*.cpp cli/include/cli/*.h sheets/*.cpp sheets/include/sheets/*.h | LC_ALL=C sort)
if $merge; then
  msgmerge --quiet --update --backup=none --no-wrap "$root/po/zh_CN.po" "$out"
  # Texts the sources no longer have are dropped, not kept as obsolete entries.
  msgattrib --no-obsolete --no-wrap -o "$root/po/zh_CN.po" "$root/po/zh_CN.po"
fi
