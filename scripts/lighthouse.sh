#!/bin/sh
# SPDX-License-Identifier: MIT
# Lighthouse's scores of the page as a phone sees it: the deploy folder
# (make web) on its own server, Chromium from PATH (or $CHROME), Lighthouse
# from npm at the version given (12 by default; 11 still has the
# installability and PWA audits). The reports go to $OUT (build-lighthouse),
# and the scores and failed audits are printed.
#
#   scripts/lighthouse.sh [SITE] [VERSION]
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
site=${1:-$root/build-web/site}
version=${2:-12.8.2}
out=${OUT:-$root/build-lighthouse}
chrome=${CHROME:-$(command -v chromium || command -v chromium-browser || true)}
port=${PORT:-8123}

if [ ! -f "$site/index.html" ]; then
  echo "lighthouse.sh: no page in $site (make web builds it)" >&2
  exit 1
fi
if [ -z "$chrome" ]; then
  echo "lighthouse.sh: no chromium on PATH; set CHROME" >&2
  exit 1
fi

# Lighthouse in a folder of its own, once per version.
tool=$out/lighthouse-$version
if [ ! -x "$tool/node_modules/.bin/lighthouse" ]; then
  mkdir -p "$tool"
  npm install --prefix "$tool" --no-audit --no-fund --loglevel=error "lighthouse@$version"
fi

python3 "$root/src/app/web/serve_site.py" --root "$site" --port "$port" --quiet &
server=$!
trap 'kill $server' EXIT
sleep 1

flags="--headless=new --disable-gpu --no-first-run --disable-background-networking --disable-component-update --disable-sync"
# Chromium refuses to run as root inside its sandbox.
if [ "$(id -u)" = 0 ]; then flags="$flags --no-sandbox"; fi

report=$out/report-$version.json
"$tool/node_modules/.bin/lighthouse" "http://127.0.0.1:$port/" --quiet --chrome-path="$chrome" \
  --chrome-flags="$flags" --form-factor=mobile --output=json --output-path="$report"

node - "$report" <<'EOF'
const report = require(require('path').resolve(process.argv[2]));
for (const [id, category] of Object.entries(report.categories))
  console.log(`${id}: ${category.score === null ? 'n/a' : Math.round(category.score * 100)}`);
for (const id of ['cumulative-layout-shift', 'first-contentful-paint', 'largest-contentful-paint',
                  'total-blocking-time', 'speed-index', 'render-blocking-resources'])
  if (report.audits[id]) console.log(`  ${id}: ${report.audits[id].displayValue || report.audits[id].score}`);
for (const [id, category] of Object.entries(report.categories))
  for (const ref of category.auditRefs) {
    const audit = report.audits[ref.id];
    if (ref.weight > 0 && audit.score !== null && audit.score < 1 && audit.scoreDisplayMode !== 'informative')
      console.log(`  failed in ${id}: ${ref.id} (${audit.title})`);
  }
EOF
