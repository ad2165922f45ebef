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
  pageDir, workDir, startServer, sharedBrowser, openPage, closePage, waitIdle, expectPicture, DESKTOP,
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
                'manifest.webmanifest', 'page.css', 'page.js', 'pc_keys.js', 'session.js', 'sw.js', 'zdoran.js',
                'zdoran.wasm'];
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

// A page whose load goes wrong as `setUp` makes it; it must show `sentence`
// and a technical reason that matches `reason`.
const FAILURES = [
  {
    name: 'the wasm request blocked',
    setUp: (page) => page.route('**/zdoran.wasm', (route) => route.abort('blockedbyclient')),
    sentence: 'A program nem töltődött le: a kiszolgáló nem érhető el, vagy hiányzik egy fájlja.',
    reason: /zdoran\.wasm: /,
  },
  {
    name: 'the program missing on the server',
    setUp: (page) => page.route('**/zdoran.js', (route) => route.fulfill({ status: 404, body: '' })),
    sentence: 'A program nem töltődött le: a kiszolgáló nem érhető el, vagy hiányzik egy fájlja.',
    reason: /zdoran\.js/,
  },
  {
    name: 'WebAssembly refused by the page\'s security policy',
    setUp: (page) => page.route('**/', async (route) => {
      const response = await route.fetch();
      await route.fulfill({ response, headers: { ...response.headers(), 'content-security-policy': "script-src 'self'" } });
    }),
    sentence: 'A böngésző nem engedi futtatni a programot, mert a WebAssembly tiltva van vagy nem támogatott.',
    reason: /WebAssembly/,
  },
  {
    name: 'no memory for the program',
    setUp: (page) => page.addInitScript(() => {
      WebAssembly.instantiate = () => Promise.reject(
        new RangeError('WebAssembly.instantiate(): Out of memory: Cannot allocate Wasm memory for new instance'));
    }),
    sentence: 'Nincs elég memória a program elindításához: zárjon be néhány lapot, és töltse újra az oldalt.',
    reason: /Out of memory/,
  },
];

for (const failure of FAILURES) {
  test(`loading is shown, then ${failure.name} as its sentence`, async () => {
    const page = await openPage(shared.browser, null, { ...DESKTOP, serviceWorkers: 'block' });
    // The loading line stands until the program is there.
    await failure.setUp(page);
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await page.route(/zdoran\.(js|wasm)$/, async (route) => { await held; await route.fallback(); });
    await page.goto(shared.server.url, { waitUntil: 'domcontentloaded' });
    assert.equal(await page.textContent('#status'), 'A program betöltése…');
    assert.equal(await page.isVisible('#status'), true);
    assert.equal(await page.getAttribute('body', 'data-state'), 'loading');
    release();
    await page.waitForFunction(() => ZDoranPage.info.state === 'failed');
    const shown = await page.evaluate(() => ZDoranPage.info.failure);
    assert.equal(shown.sentence, failure.sentence);
    assert.match(shown.reason, failure.reason);
    assert.equal(await page.textContent('#status strong'), failure.sentence);
    assert.match(await page.textContent('#status .reason'), /^Technikai ok: /);
    assert.equal(await page.isVisible('#status'), true);
    await closePage(page);
  });
}

test('opened as a file, the page says that it needs a web server', async () => {
  const page = await openPage(shared.browser, `file://${path.join(pageDir, 'index.html')}`);
  await page.waitForFunction(() => ZDoranPage.info.state === 'failed');
  const shown = await page.evaluate(() => ZDoranPage.info.failure);
  assert.equal(shown.sentence,
               'Fájlként megnyitva a program nem indul el: nyissa meg egy webkiszolgálóról, például a make serve-web paranccsal.');
  assert.match(shown.reason, /^file:\/\/.*index\.html: /);
  assert.equal(await page.isVisible('#status .reason'), true);
  await closePage(page);
});

test('after one visit the page runs with the server stopped, and a new build replaces the old cache', async () => {
  // A copy of the deploy folder of its own, so that a new build can be made
  // of it.
  const site = path.join(workDir, 'site');
  fs.rmSync(site, { recursive: true, force: true });
  fs.cpSync(pageDir, site, { recursive: true });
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
  // address.
  const worker = path.join(site, 'sw.js');
  fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/const VERSION = '[^']*'/, "const VERSION = 'next'"));
  fs.rmSync(`${worker}.gz`);
  own = await startServer(site, new URL(own.url).port);
  await page.reload();
  await page.waitForFunction(async () => (await caches.keys()).join() === 'zdoran-next', null, { polling: 100 });
  await own.stop();
  await page.reload();
  await waitIdle(page);
  assert.deepEqual(page.errors.filter((e) => !/ERR_CONNECTION_REFUSED|Failed to load resource/.test(e)), []);
  await closePage(page);
});
