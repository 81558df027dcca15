#!/usr/bin/env bash
# The page's first visit (bench/web.sh runs it): the bytes a fresh Chromium
# fetches from a plain static host, with the machine's Japanese faces and
# without (web_first_visit.js), and Lighthouse's mobile scores of the page
# (performance, accessibility, best practices; the largest contentful paint
# and the total blocking time), Lighthouse 12.2.3 installed from npm into
# WORK, on Debian's chromium. A benchmark: it prints figures and judges
# nothing.
#
# usage: bench/web_first_visit.sh PAGE_DIR WORK_DIR NODE_MODULES
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
page=$1 work=$2 modules=$3
chromium=${CHROMIUM:-/usr/bin/chromium}

NODE_PATH="$modules" WEB_PAGE="$page" E2E_NAME=web_first_visit E2E_ARTIFACTS="$work" \
  node "$root/bench/web_first_visit.js"

mkdir -p "$work/lighthouse"
[ -x "$work/lighthouse/node_modules/.bin/lighthouse" ] \
  || (cd "$work/lighthouse" && npm i -E lighthouse@12.2.3 --no-audit --no-fund >/dev/null)
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$page" >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null' EXIT
sleep 1
for run in 1 2 3; do
  CHROME_PATH="$chromium" "$work/lighthouse/node_modules/.bin/lighthouse" "http://127.0.0.1:$port/" --quiet \
    --chrome-flags="--headless=new --no-sandbox" --only-categories=performance,accessibility,best-practices \
    --output=json --output-path="$work/lighthouse/report-$run.json" >/dev/null 2>&1
  node -e '
    const r = require(process.argv[1]);
    const c = r.categories, a = r.audits;
    const score = (k) => Math.round(c[k].score * 100);
    console.log(`Lighthouse (mobile) run ${process.argv[2]}: performance ${score("performance")}, ` +
      `accessibility ${score("accessibility")}, best practices ${score("best-practices")}; ` +
      `LCP ${a["largest-contentful-paint"].displayValue}, TBT ${a["total-blocking-time"].displayValue}, ` +
      `FCP ${a["first-contentful-paint"].displayValue}, ${a["total-byte-weight"].displayValue}`);
  ' "$work/lighthouse/report-$run.json" "$run"
done
