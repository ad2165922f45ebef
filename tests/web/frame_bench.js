// SPDX-License-Identifier: MIT
// The page's frame in Chromium itself: the page's benchmark driver (built
// by `make bench-web`, bench/web) runs in a browser page, where its frame
// case takes the whole way from the frame to the canvas, the RGBA
// conversion and putImageData straight from the program's memory, on a 2D
// context made with the options of the page's own. Beside
// it, the way tried in its place: the frame's index bytes into a WebGL2
// texture and a quad through the palette, each frame waited for with
// gl.finish(). Each round runs the native driver, the page, and the native
// driver again; the native figure of a round is the median of both runs'
// repetitions. The figures and the ratio of each round go to a JSON file
// that bench/report.py puts in bench/README.md. A measurement, not a test:
// it judges nothing.
//
// The browser runs on the cores this process may use (`make bench-web`
// starts it under taskset), the native driver on --cpu alone.
//
// node frame_bench.js --page WASM_BUILD --server serve_site.py --headless RUNNER --work DIR
//                     --native DRIVER --out JSON [--rounds N] [--repetitions N] [--cpu N]
'use strict';

const { spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { pageDir, workDir, option, startServer, launchBrowser } = require('./harness');

const native = option('--native');
const outPath = option('--out');
const rounds = Number(option('--rounds', false) || 5);
const repetitions = Number(option('--repetitions', false) || 5);
const cpu = option('--cpu', false);

// The native driver's figures, one object per case.
function runNative() {
  const command = cpu !== null ? ['taskset', '-c', cpu, native] : [native];
  const run = spawnSync(command[0], [...command.slice(1), String(repetitions)], { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`${native} ended with ${run.status}: ${run.stderr}`);
  return parseCases(run.stdout.split('\n'));
}

// The driver's cases by name, and the WebGL renderer it names.
function parseCases(lines) {
  const cases = {};
  for (const line of lines) {
    if (!line.startsWith('{')) continue;
    const c = JSON.parse(line);
    if (c.name) cases[c.name] = c;
    if (c.renderer) cases.renderer = c.renderer;
  }
  return cases;
}

// The driver's page: the emscripten build beside a page that starts it.
function preparePage() {
  const site = path.join(workDir, 'site');
  fs.mkdirSync(site, { recursive: true });
  for (const name of ['zdoran-web-bench.js', 'zdoran-web-bench.wasm'])
    fs.copyFileSync(path.join(pageDir, name), path.join(site, name));
  fs.writeFileSync(path.join(site, 'index.html'),
    '<!doctype html><meta charset="utf-8"><title>frame</title><body>' +
    `<script>var Module = { arguments: ['${repetitions}'] };</script>` +
    '<script src="zdoran-web-bench.js"></script></body>\n');
  return site;
}

async function runPage(browser, url) {
  const page = await browser.newPage();
  const lines = [];
  const done = new Promise((resolve, reject) => {
    page.on('console', (message) => {
      lines.push(message.text());
      if (message.text().includes('"done"')) resolve();
    });
    page.on('pageerror', reject);
  });
  await page.goto(url);
  await done;
  await page.close();
  return parseCases(lines);
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

async function main() {
  const server = await startServer(preparePage());
  const browser = await launchBrowser();
  const version = browser.version();
  const samples = [];
  try {
    for (let r = 0; r < rounds; ++r) {
      const before = runNative();
      const page = await runPage(browser, `${server.url}/`);
      const after = runNative();
      samples.push({ native: median([...before.PresentFrame.samples, ...after.PresentFrame.samples]), page });
    }
  } finally {
    await browser.close();
    await server.stop();
  }
  const nativeNs = samples.map((s) => s.native);
  // A page case against the native conversion, round by round.
  const figure = (name) => {
    const page = samples.map((s) => s.page[name].ns);
    return { ns: median(page), native_ns: median(nativeNs), ratios: page.map((p, i) => p / nativeNs[i]) };
  };
  const result = {
    browser: `Chromium ${version}, headless`,
    rounds,
    repetitions,
    order: ['native', 'page', 'native'],
    cpus: /Cpus_allowed_list:\s*(\S+)/.exec(fs.readFileSync('/proc/self/status', 'utf8'))[1],
    load: fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' '),
    figures: {
      'PresentFrame with putImageData': {
        ...figure('PresentFrameToCanvas'),
        // The two parts of the page's figure, for the reader: the
        // conversion in the page, and putImageData alone.
        conversion_ns: median(samples.map((s) => s.page.PresentFrame.ns)),
        put_ns: median(samples.map((s) => s.page.CanvasPut.ns)),
      },
    },
    // Ways measured beside the page's, which the page does not take.
    tried: {},
  };
  if (samples.every((s) => s.page.PresentFrameWebGl))
    result.tried['indexed frame with WebGL2'] = { ...figure('PresentFrameWebGl'), renderer: samples[0].page.renderer };
  fs.writeFileSync(outPath, JSON.stringify(result, null, 1));
  for (const [name, f] of [...Object.entries(result.figures), ...Object.entries(result.tried)])
    console.log(`${name}: Chromium ${(f.ns / 1e3).toFixed(2)} µs, native ${(f.native_ns / 1e3).toFixed(2)} µs, ` +
                `per round ${f.ratios.map((x) => x.toFixed(2)).join(' ')}` + (f.renderer ? ` (${f.renderer})` : ''));
  const f = result.figures['PresentFrame with putImageData'];
  console.log(`in the page the conversion ${(f.conversion_ns / 1e3).toFixed(2)} µs, putImageData alone ` +
              `${(f.put_ns / 1e3).toFixed(2)} µs`);
}

main().catch((error) => { console.error(error); process.exit(1); });
