// SPDX-License-Identifier: MIT
// Loading the page: the deploy folder and its server, the loading line and
// every failure to load or start as its sentence, and the page offline
// after one visit, its cache replaced by a new build's.
//
// node loading_test.js --page SITE --server serve_site.py --headless RUNNER --work DIR
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const {
  pageDir, workDir, startServer, sharedBrowser, openPage, closePage, waitIdle, expectPicture, DESKTOP, PHONE,
} = require('./harness');

const shared = sharedBrowser();

function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers,
                                         body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

test('the deploy folder holds the page\'s files and nothing else', () => {
  const files = fs.readdirSync(pageDir).sort();
  const page = ['endings.js', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'index.html', 'keys.js',
                'manifest.webmanifest', 'noscript.css', 'page.css', 'page.js', 'pc_keys.js', 'session.js', 'sw.js',
                'zdoran.js', 'zdoran.wasm'];
  const gzipped = page.filter((file) => !file.endsWith('.png')).map((file) => `${file}.gz`);
  assert.deepEqual(files, [...page, ...gzipped].sort());
  const manifest = JSON.parse(fs.readFileSync(path.join(pageDir, 'manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.name, 'Z-DORAN');
  assert.equal(manifest.display, 'standalone');
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
  for (const icon of manifest.icons) {
    const png = fs.readFileSync(path.join(pageDir, icon.src));
    assert.equal(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, icon.sizes, icon.src);
  }
});

test('the server hands out the page\'s files with their types, gzipped when asked, and nothing else', async () => {
  const types = {
    '': 'text/html; charset=utf-8', 'index.html': 'text/html; charset=utf-8',
    'page.js': 'text/javascript; charset=utf-8', 'page.css': 'text/css; charset=utf-8',
    'zdoran.wasm': 'application/wasm', 'manifest.webmanifest': 'application/manifest+json',
    'icon-192.png': 'image/png',
  };
  for (const [name, type] of Object.entries(types)) {
    const file = fs.readFileSync(path.join(pageDir, name || 'index.html'));
    const plain = await get(shared.server.url + name);
    assert.equal(plain.status, 200, name);
    assert.equal(plain.headers['content-type'], type, name);
    assert.equal(plain.headers['content-encoding'], undefined, name);
    assert.ok(plain.body.equals(file), name);
    const packed = await get(shared.server.url + name, { 'Accept-Encoding': 'br, gzip;q=0.8' });
    assert.equal(packed.headers['content-type'], type, name);
    if (name.endsWith('.png')) continue;
    assert.equal(packed.headers['content-encoding'], 'gzip', name);
    assert.ok(packed.body.length < file.length, name);
    assert.ok(zlib.gunzipSync(packed.body).equals(file), name);
  }
  // The build folder around the deploy folder stays out of reach.
  assert.ok(fs.existsSync(path.join(pageDir, '..', 'CMakeCache.txt')));
  for (const name of ['CMakeCache.txt', '../CMakeCache.txt', '%2e%2e/CMakeCache.txt',
                      'zdoran.wasm.gz', 'nothing.html', 'page.js/', 'icons/'])
    assert.equal((await get(shared.server.url + name)).status, 404, name);
  // An encoded slash names no file at all.
  assert.equal((await get(shared.server.url + '..%2fCMakeCache.txt')).status, 400);
});

// The first bytes of the deploy folder's zdoran.wasm, cut, altered or in
// the place of another file, as a damaged server would send them.
const wasmFile = () => fs.readFileSync(path.join(pageDir, 'zdoran.wasm'));
const serveWasm = (body, contentType = 'application/wasm') => (page) =>
  page.route('**/zdoran.wasm', (route) => route.fulfill({ status: 200, contentType, body }));
const flipped = () => {
  const bytes = Buffer.from(wasmFile());
  bytes[bytes.length >> 1] ^= 0x40;
  return bytes;
};

// A page whose load goes wrong as `setUp` makes it; it must show `sentence`
// (`kind`) and a technical reason that matches `reason`.
const FAILURES = [
  {
    name: 'the wasm request blocked',
    setUp: (page) => page.route('**/zdoran.wasm', (route) => route.abort('blockedbyclient')),
    kind: 'network',
    reason: /zdoran\.wasm: /,
  },
  {
    name: 'the program missing on the server',
    setUp: (page) => page.route(/zdoran\.js(\?.*)?$/, (route) => route.fulfill({ status: 404, body: '' })),
    kind: 'network',
    reason: /zdoran\.js/,
  },
  {
    name: 'a truncated zdoran.wasm',
    setUp: serveWasm(wasmFile().subarray(0, 50000)),
    kind: 'damaged',
    reason: /50000 bájt érkezett \d+ helyett/,
  },
  {
    name: 'a zdoran.wasm with one byte altered',
    setUp: serveWasm(flipped()),
    kind: 'damaged',
    reason: /SHA-256/,
  },
  {
    name: 'an error page in the place of zdoran.wasm',
    setUp: serveWasm('<!DOCTYPE html><p>Not here</p>', 'text/html'),
    kind: 'wrongType',
    reason: /nem WebAssembly-fájl \(text\/html/,
  },
  {
    name: 'WebAssembly refused by the page\'s security policy',
    setUp: (page) => page.route('**/', async (route) => {
      const response = await route.fetch();
      await route.fulfill({ response, headers: { ...response.headers(), 'content-security-policy': "script-src 'self'" } });
    }),
    kind: 'refused',
    reason: /WebAssembly/,
  },
  {
    name: 'a browser without WebAssembly',
    setUp: (page) => page.addInitScript(() => { delete window.WebAssembly; }),
    kind: 'refused',
    reason: /nincs WebAssembly/,
  },
  {
    name: 'no memory for the program',
    setUp: (page) => page.addInitScript(() => {
      WebAssembly.instantiate = () => Promise.reject(
        new RangeError('WebAssembly.instantiate(): Out of memory: Cannot allocate Wasm memory for new instance'));
    }),
    kind: 'memory',
    reason: /Out of memory/,
  },
];

// What each failure tells the user to do.
const ADVICE = {
  network: /internetkapcsolatot/, damaged: /sérülten vagy hiányosan/, wrongType: /helyett mást küldött/,
  refused: /másik böngészőben/, memory: /zárjon be néhány lapot/,
};

// The contrast of the text against its background, by WCAG's formula.
function contrast(foreground, background) {
  const luminance = (rgb) => {
    const [r, g, b] = rgb.match(/\d+/g).slice(0, 3).map((c) => {
      const v = Number(c) / 255;
      return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [light, dark] = [luminance(foreground), luminance(background)].sort((a, b) => b - a);
  return (light + 0.05) / (dark + 0.05);
}

for (const failure of FAILURES) {
  test(`loading is shown, then ${failure.name} as its sentence, at the top of a phone, with "Újra"`, async () => {
    const page = await openPage(shared.browser, null, {
      viewport: { width: 360, height: 640 }, isMobile: true, hasTouch: true, serviceWorkers: 'block',
    });
    // The loading line stands until the program is there.
    await failure.setUp(page);
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await page.route(/zdoran\.(js|wasm)$/, async (route) => { await held; await route.fallback(); });
    await page.goto(shared.server.url, { waitUntil: 'commit' });
    await page.waitForSelector('#message');
    assert.equal(await page.textContent('#message'), 'A program betöltése…');
    assert.equal(await page.isVisible('#message'), true);
    assert.equal(await page.getAttribute('body', 'data-state'), 'loading');
    release();
    await page.waitForFunction(() => ZDoranPage.info.failure !== null);
    const shown = await page.evaluate(() => ZDoranPage.info.failure);
    assert.equal(shown.kind, failure.kind, shown.reason);
    assert.match(shown.sentence, ADVICE[failure.kind]);
    assert.match(shown.reason, failure.reason);
    assert.equal(await page.textContent('#message strong'), shown.sentence);
    assert.match(await page.textContent('#message .reason'), /^Technikai ok: /);
    // The sentence stands first on the screen, readable; what cannot work
    // is gone.
    const look = await page.$eval('#message', (e) => {
      const style = getComputedStyle(e);
      return { top: e.getBoundingClientRect().top, color: style.color, background: style.backgroundColor };
    });
    assert.ok(look.top < 20, `the sentence starts at y = ${look.top}`);
    assert.ok(contrast(look.color, look.background) >= 4.5, JSON.stringify(look));
    for (const gone of ['#stage', '#keypad', '#tools'])
      assert.equal(await page.isVisible(gone), false, gone);
    assert.equal(await page.isVisible('#retry'), true);
    await closePage(page);
  });
}

test('"Újra" after a failed download runs the program once the file comes whole', async () => {
  const page = await openPage(shared.browser, null, { ...DESKTOP, serviceWorkers: 'block' });
  await serveWasm(wasmFile().subarray(0, 1000))(page);
  await page.goto(shared.server.url);
  await page.waitForFunction(() => ZDoranPage.info.state === 'failed');
  assert.equal((await page.evaluate(() => ZDoranPage.info.failure)).kind, 'damaged');
  await page.unroute('**/zdoran.wasm');
  await page.click('#retry');
  await waitIdle(page);
  await expectPicture(page, 'retried', '', 3);
  assert.equal(await page.isVisible('#message'), false);
  assert.equal(await page.isVisible('#keypad-toggle'), true);
  await closePage(page);
});

test('with scripts off only the sentence that asks for them shows, at the top, and no button', async () => {
  const page = await openPage(shared.browser, shared.server.url, { ...PHONE, javaScriptEnabled: false });
  const seen = await page.evaluate(() => [...document.querySelectorAll('body *')]
    .filter((e) => e.tagName !== 'NOSCRIPT' && e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden')
    .map((e) => e.id || e.tagName.toLowerCase()));
  assert.deepEqual(seen, ['no-script']);
  const box = await page.$eval('#no-script', (e) => e.getBoundingClientRect().toJSON());
  assert.equal(box.top, 0);
  assert.match(await page.textContent('#no-script'), /JavaScript kell/);
  await closePage(page);
});

test('opened as a file, the page says that it needs a web server', async () => {
  const page = await openPage(shared.browser, `file://${path.join(pageDir, 'index.html')}`);
  await page.waitForFunction(() => ZDoranPage.info.state === 'failed');
  const shown = await page.evaluate(() => ZDoranPage.info.failure);
  assert.equal(shown.sentence,
               'Fájlként megnyitva a program nem indul el: nyissa meg egy webkiszolgálóról, például a make serve-web paranccsal.');
  assert.match(shown.reason, /^file:\/\/.*index\.html: /);
  assert.equal(await page.isVisible('#message .reason'), true);
  await closePage(page);
});

// A copy of the deploy folder of the test's own, which it may change.
function siteCopy(name) {
  const site = path.join(workDir, name);
  fs.rmSync(site, { recursive: true, force: true });
  fs.cpSync(pageDir, site, { recursive: true });
  return site;
}

// Writes `data` as the site's file `name`, without its gzip copy.
function replaceFile(site, name, data) {
  fs.writeFileSync(path.join(site, name), data);
  fs.rmSync(path.join(site, `${name}.gz`), { force: true });
}

// A server in front of `target` that counts the requests for each path that
// the page and its worker make. The browser fetches the page's icons on its
// own too (the tab's icon, the manifest's for installing), as images, at
// moments of its choosing: those are not the page's downloads.
async function countingProxy(target) {
  const counts = {};
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, target).pathname;
    if (request.headers['sec-fetch-dest'] !== 'image') counts[name] = (counts[name] || 0) + 1;
    const forward = http.request(new URL(request.url, target), { method: request.method, headers: request.headers },
                                 (answer) => {
                                   response.writeHead(answer.statusCode, answer.headers);
                                   answer.pipe(response);
                                 });
    forward.on('error', () => { response.writeHead(502); response.end(); });
    request.pipe(forward);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, counts, stop: () => server.close() };
}

test('the first visit downloads each file once, the worker\'s copies included', async () => {
  const proxy = await countingProxy(shared.server.url);
  const page = await openPage(shared.browser, proxy.url);
  // A failed check must not leave the proxy holding the test process open.
  try {
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await waitIdle(page);
    const cached = await page.evaluate(async () => (await (await caches.open((await caches.keys())[0])).keys()).length);
    const files = fs.readdirSync(pageDir).filter((name) => !name.endsWith('.gz') && name !== 'sw.js');
    // Every file and the page's folder, which is index.html.
    assert.equal(cached, files.length + 1);
    const twice = Object.entries(proxy.counts).filter(([, n]) => n > 1);
    assert.deepEqual(twice, [], JSON.stringify(proxy.counts));
  } finally {
    proxy.stop();
    await closePage(page);
  }
});

test('after one visit the page runs with the server stopped; a new build is offered, and taken on the user\'s word', async () => {
  // A copy of the deploy folder of its own, so that a new build can be made
  // of it.
  const site = siteCopy('site');
  let own = await startServer(site);
  const page = await openPage(shared.browser, own.url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await waitIdle(page);
  const firstCaches = await page.evaluate(() => caches.keys());
  assert.equal(firstCaches.length, 1);

  await own.stop();
  await page.reload();
  await waitIdle(page);
  await page.keyboard.press('Enter');
  await waitIdle(page);
  await expectPicture(page, 'offline-menu', '<Enter>', 3);

  // The next build: another version of the service worker, on the same
  // address. The page runs on, and says that a new version is there.
  const worker = path.join(site, 'sw.js');
  replaceFile(site, 'sw.js', fs.readFileSync(worker, 'utf8').replace(/const VERSION = '[^']*'/, "const VERSION = 'next'"));
  own = await startServer(site, new URL(own.url).port);
  await page.reload();
  await waitIdle(page);
  await page.waitForSelector('#update', { state: 'visible' });
  assert.equal((await page.evaluate(() => caches.keys())).includes(firstCaches[0]), true);
  await Promise.all([page.waitForEvent('load'), page.click('#switch')]);
  await page.waitForFunction(async () => (await caches.keys()).join() === 'zdoran-next', null, { polling: 100 });
  assert.equal(await page.isVisible('#update'), false);
  await own.stop();
  await page.reload();
  await waitIdle(page);
  assert.deepEqual(page.errors.filter((e) => !/ERR_CONNECTION_REFUSED|Failed to load resource/.test(e)), []);
  await closePage(page);
});

test('a cut zdoran.wasm is never kept: it is named as damaged, and once the server\'s copy is whole the next reload runs', async () => {
  const site = siteCopy('site-cut');
  const whole = fs.readFileSync(path.join(site, 'zdoran.wasm'));
  const wholeGz = fs.readFileSync(path.join(site, 'zdoran.wasm.gz'));
  const own = await startServer(site);
  const page = await openPage(shared.browser, own.url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await waitIdle(page);
  // The worker's copy goes, and the server's is cut: the worker fetches it
  // twice and hands the page what it got, keeping nothing.
  await page.evaluate(async () => {
    for (const name of await caches.keys()) await (await caches.open(name)).delete('zdoran.wasm');
  });
  replaceFile(site, 'zdoran.wasm', whole.subarray(0, whole.length - 4096));
  // The browser's own cache would hand the worker the whole file it has.
  await (await page.context().newCDPSession(page)).send('Network.clearBrowserCache');
  for (let visit = 0; visit < 2; ++visit) {
    await page.reload();
    await page.waitForFunction(() => ZDoranPage.info.state === 'failed');
    const failure = await page.evaluate(() => ZDoranPage.info.failure);
    assert.equal(failure.kind, 'damaged', failure.reason);
    assert.equal(await page.evaluate(async () => (await caches.match('zdoran.wasm')) === undefined), true);
  }
  fs.writeFileSync(path.join(site, 'zdoran.wasm'), whole);
  fs.writeFileSync(path.join(site, 'zdoran.wasm.gz'), wholeGz);
  await page.reload();
  await waitIdle(page);
  await expectPicture(page, 'cut-then-whole', '', 3);
  assert.equal(await page.evaluate(async () => (await caches.match('zdoran.wasm')) !== undefined), true);
  await own.stop();
  await closePage(page);
});
