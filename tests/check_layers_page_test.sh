#!/usr/bin/env bash
# The layer check's rule for the page (tests/check_layers.py): on a copy of
# src/, each breach fails it with its file named: a script on no list, a
# listed script that is gone, a page file outside src/kit/web, one left
# in packaging/.
#
#   check_layers_page_test.sh SOURCE_DIR
set -euo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check_layers_page_test: $*" >&2; exit 1; }

# the breach (run in the copy) | what the check must say
while IFS='|' read -r breach said; do
  rm -rf "$work/copy" && mkdir -p "$work/copy"
  cp -r "$root/src" "$root/cmake" "$root/fuzz" "$root/CMakeLists.txt" "$work/copy/"
  mkdir -p "$work/copy/packaging"
  (cd "$work/copy" && eval "$breach")
  if python3 "$root/tests/check_layers.py" "$work/copy/src" >"$work/out" 2>&1; then
    fail "the check passed: $breach"
  fi
  grep -qF "$said" "$work/out" || fail "the check did not say \"$said\" for: $breach ($(cat "$work/out"))"
done <<'CASES'
touch src/kit/web/stray.js|src/kit/web/stray.js is on no list
rm src/kit/web/hidden_page.js|lists hidden_page.js, which is not in src/kit/web
touch src/shell/page.js|shell/page.js is a file of the page outside kit/web
mkdir -p packaging/web && touch packaging/web/index.html|packaging/web/index.html is a file of the page outside src/kit/web
CASES
python3 "$root/tests/check_layers.py" "$root/src" >/dev/null || fail "the check fails the project as it is"
echo "check_layers_page_test: every breach of the page's place is named"
