// SPDX-License-Identifier: MIT
// How soon the first picture comes, cold (a new browser context, nothing
// cached), against a page of one canvas that runs the same program the
// plainest way, served by the same server. Both are loaded RUNS times in
// turn; the medians and their ratio are printed. With --throttle, over the
// slow phone network Lighthouse's mobile run simulates (150 ms round trips,
// 1.6 Mbit/s down).
//
// NODE_PATH=build/tests/web/node/node_modules node scripts/first_picture.js \
//   --page SITE --server src/app/web/serve_site.py --headless build/zdoran-headless --work DIR [--runs 15] [--throttle]
'use strict';

const fs = require('fs');
const path = require('path');
const harness = require('../tests/web/harness');

const runs = Number(harness.option('--runs', false) || 15);
const throttle = process.argv.includes('--throttle');

// The one-canvas page: the program's own files beside a page that only
// draws what it is given.
function plainSite() {
  const dir = path.join(harness.workDir, 'one-canvas');
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  for (const name of ['zdoran.js', 'zdoran.wasm', 'zdoran.js.gz', 'zdoran.wasm.gz'])
    fs.copyFileSync(path.join(harness.pageDir, name), path.join(dir, name));
  fs.writeFileSync(path.join(dir, 'index.html'), `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>one canvas</title>
<script defer src="one.js"></script><script defer src="zdoran.js"></script></head>
<body><canvas id="canvas" width="640" height="400"></canvas></body></html>
`);
  fs.writeFileSync(path.join(dir, 'one.js'), `'use strict';
const ZDoranPage = (() => {
  const info = { firstPictureMs: null };
  const context = document.getElementById('canvas').getContext('2d');
  return {
    info,
    takeKeys: () => 0,
    keyArrival: () => new Promise(() => {}),
    setState() {}, screenText() {}, output() {}, ended() {},
    present(rgba, width, height) {
      context.putImageData(new ImageData(rgba, width, height), 0, 0);
      if (info.firstPictureMs === null) info.firstPictureMs = performance.now();
    },
  };
})();
// The program asks the page for a key script to play first: there is none.
const ZDoranSession = { startScript: () => new Uint8Array(0), startScriptRefused() {}, connect() {} };
document.addEventListener('DOMContentLoaded', () => ZDoranProgram({}));
`);
  return dir;
}

async function firstPicture(browser, url) {
  const context = await browser.newContext({ serviceWorkers: 'block' });
  const page = await context.newPage();
  if (throttle) {
    const client = await context.newCDPSession(page);
    await client.send('Network.enable');
    await client.send('Network.emulateNetworkConditions', {
      offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8,
    });
  }
  await page.goto(url);
  await page.waitForFunction(() => ZDoranPage.info.firstPictureMs !== null, null, { timeout: 30000 });
  const ms = await page.evaluate(() => ZDoranPage.info.firstPictureMs);
  await context.close();
  return ms;
}

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

(async () => {
  const ours = await harness.startServer();
  const plain = await harness.startServer(plainSite());
  const browser = await harness.launchBrowser();
  const times = { page: [], plain: [] };
  try {
    for (let i = 0; i < runs; ++i) {
      times.page.push(await firstPicture(browser, ours.url));
      times.plain.push(await firstPicture(browser, plain.url));
    }
  } finally {
    await browser.close();
    await ours.stop();
    await plain.stop();
  }
  const page = median(times.page);
  const one = median(times.plain);
  console.log(`first picture, median of ${runs} cold loads${throttle ? ' on a slow network' : ''}: the page ${page.toFixed(1)} ms, ` +
              `one canvas ${one.toFixed(1)} ms, ratio ${(page / one).toFixed(2)}`);
})();
