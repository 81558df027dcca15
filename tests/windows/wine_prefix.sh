#!/usr/bin/env bash
# A private Wine prefix for the Windows runs, made anew: Windows' own file
# dialog and message boxes draw Japanese with IPAex Gothic in place of the
# Latin-only faces Wine uses for them, and web pages have their browser.
#
#   wine_prefix.sh <prefix folder>
set -euo pipefail
prefix=$1
for tool in wine wineboot wineserver; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is missing (scripts/deps.sh test installs it)"; exit 77; }
done
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
unset DISPLAY
WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
rm -rf "$prefix"
mkdir -p "$prefix"
start=$(date +%s)
timeout 300 wineboot -i
for face in "MS Shell Dlg" "MS Shell Dlg 2" "Tahoma" "MS Sans Serif" "Segoe UI"; do
  timeout 60 wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ /d IPAexGothic /f >/dev/null
done
# Web pages open in the browser, as on every Windows desktop: Wine's own
# registration of them comes with its HTML engine, which the prefix leaves
# out (it would want a download); its browser hands them to xdg-open.
timeout 60 wine reg add 'HKLM\Software\Classes\.html' /ve /t REG_SZ /d htmlfile /f >/dev/null
timeout 60 wineserver -w
[ -f "$prefix/system.reg" ] || { echo "FAIL: wineboot made no prefix" >&2; exit 1; }
echo "Wine prefix made in $(( $(date +%s) - start )) s: $prefix"
