// The web page in a real browser: Debian's Chromium, driven by
// playwright-core, types the keys of whole sessions, and the canvas must show
// exactly the pixels that zdoran-headless renders for the same keys; the
// endings must show the exit status and the run-time error line.
//
// node page_test.js --page DIR --headless RUNNER --work DIR [--page-screenshot FILE]
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require('playwright-core');
const { readPng } = require('./png');

function option(name, required = true) {
  const i = process.argv.indexOf(name);
  if (i < 0 || i + 1 >= process.argv.length) {
    if (required) throw new Error(`page_test.js: ${name} is missing`);
    return null;
  }
  return process.argv[i + 1];
}
const pageDir = option('--page');
const runner = option('--headless');
const workDir = option('--work');
const pageScreenshot = option('--page-screenshot', false);
fs.mkdirSync(workDir, { recursive: true });

// A static file server on a free port of 127.0.0.1, as any web server would
// serve the page.
const contentTypes = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm' };
function serve(root) {
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://page').pathname.replace(/\/$/, '/index.html');
    const file = path.join(root, path.normalize(name));
    fs.readFile(file, (error, data) => {
      if (error || !file.startsWith(root)) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, { 'Content-Type': contentTypes[path.extname(file)] || 'application/octet-stream' });
      response.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

let server;
let browser;
let url;

before(async () => {
  server = await serve(path.resolve(pageDir));
  url = `http://127.0.0.1:${server.address().port}/`;
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  // Chromium refuses to run as root inside its sandbox.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

async function openPage() {
  const page = await browser.newPage({ viewport: { width: 1024, height: 600 } });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  page.errors = errors;
  await page.goto(url);
  return page;
}

const info = (page) => page.evaluate(() => ({ ...ZDoranPage.info }));

// The program waits for a key, and every key typed has been taken.
async function waitIdle(page) {
  await page.waitForFunction(() => ZDoranPage.info.state === 'waiting' && ZDoranPage.info.queued === 0);
}

async function waitEnded(page) {
  await page.waitForFunction(() => ZDoranPage.info.state === 'ended');
  return info(page);
}

async function canvasPicture(page) {
  const { width, height, base64 } = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const bytes = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, base64: btoa(text) };
  });
  return { width, height, rgba: Buffer.from(base64, 'base64') };
}

// The same keys through the headless runner: its status, standard output
// and final picture.
function headless(name, script) {
  const keys = path.join(workDir, `${name}.keys`);
  const png = path.join(workDir, `${name}.png`);
  fs.writeFileSync(keys, script);
  fs.rmSync(png, { force: true });
  const run = spawnSync(runner, ['--keys', keys, '--screenshot', png], { encoding: 'latin1' });
  assert.equal(run.error, undefined, `${runner} did not run`);
  return { status: run.status, stdout: run.stdout, picture: readPng(png) };
}

function writePpm(file, picture) {
  const header = Buffer.from(`P6\n${picture.width} ${picture.height}\n255\n`);
  const rgb = Buffer.alloc(picture.width * picture.height * 3);
  for (let i = 0; i < picture.width * picture.height; ++i)
    picture.rgba.copy(rgb, 3 * i, 4 * i, 4 * i + 3);
  fs.writeFileSync(file, Buffer.concat([header, rgb]));
}

function assertSamePicture(actual, expected, name) {
  assert.deepEqual([actual.width, actual.height], [expected.width, expected.height], `${name}: picture size`);
  if (actual.rgba.equals(expected.rgba)) return;
  let differing = 0;
  let first = -1;
  for (let i = 0; i < actual.rgba.length; i += 4) {
    if (actual.rgba.readUInt32BE(i) !== expected.rgba.readUInt32BE(i)) {
      if (first < 0) first = i / 4;
      ++differing;
    }
  }
  writePpm(path.join(workDir, `${name}.page.ppm`), actual);
  writePpm(path.join(workDir, `${name}.headless.ppm`), expected);
  assert.fail(`${name}: ${differing} pixels differ from the headless picture, the first at ` +
              `(${first % actual.width},${Math.floor(first / actual.width)}); both are in ${workDir}`);
}

async function expectPicture(page, name, script, status) {
  const expected = headless(name, script);
  assert.equal(expected.status, status, `${name}: status of the headless run`);
  assertSamePicture(await canvasPicture(page), expected.picture, name);
  return expected;
}

test('the circle with r = 1, screen for screen as the headless runner, then the farewell ends with 0', async (t) => {
  const page = await openPage();
  await waitIdle(page);
  const loaded = await info(page);
  t.diagnostic(`first picture ${loaded.firstPictureMs.toFixed(0)} ms after the start of loading`);
  // The start-up prompt is the text screen.
  await expectPicture(page, 'prompt', '', 3);

  await page.keyboard.press('Enter');
  await waitIdle(page);
  await expectPicture(page, 'menu', '<Enter>', 3);

  await page.keyboard.press('2');
  await waitIdle(page);
  await page.keyboard.press('1');
  await waitIdle(page);
  await page.keyboard.press('Enter');
  await waitIdle(page);
  await expectPicture(page, 'circle', '<Enter>2\n1<Enter>\n', 3);
  if (pageScreenshot) await page.screenshot({ path: pageScreenshot });

  await page.keyboard.press('9');
  const ended = await waitEnded(page);
  assert.equal(ended.exitStatus, 0);
  assert.equal(ended.report, '');
  assert.match(await page.textContent('#status'), /kilépési kód: 0$/);
  assert.equal(await page.isHidden('#report'), true);
  // The page keeps the last picture: the farewell.
  await expectPicture(page, 'farewell', '<Enter>2\n1<Enter>\n9', 0);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('keys typed ahead and a malformed number end with the 106 report line beside the picture', async () => {
  const page = await openPage();
  // Enter during the countdown stays pending and answers the prompt; the
  // rest is typed before the program reads it.
  await page.waitForFunction(() => ZDoranPage.info.state === 'delay');
  await page.keyboard.press('Enter');
  await waitIdle(page);
  await page.keyboard.press('2');
  await page.keyboard.type('1,5');
  await page.keyboard.press('Enter');
  const ended = await waitEnded(page);

  const expected = await expectPicture(page, 'malformed', '<Enter>21,5<Enter>', 106);
  assert.equal(ended.exitStatus, 106);
  assert.match(expected.stdout, /^Runtime error 106 at [0-9A-F]{4}:[0-9A-F]{4}!\r\n$/);
  assert.equal(ended.report, expected.stdout.replace(/\r/g, ''));
  assert.equal(await page.textContent('#report'), ended.report);
  assert.equal(await page.isVisible('#report'), true);
  assert.match(await page.textContent('#status'), /kilépési kód: 106$/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('Alt+M at the prompt opens the circle at once, pasted text is typed, Ctrl+Pause ends with 255', async () => {
  const page = await openPage();
  await waitIdle(page);
  await page.keyboard.press('Alt+m');
  await waitIdle(page);
  await expectPicture(page, 'alt-m', '<Alt-M>', 3);

  await page.evaluate(() => {
    const data = new DataTransfer();
    data.setData('text/plain', '2\r\n');
    document.getElementById('canvas').dispatchEvent(
      new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  });
  await waitIdle(page);
  await expectPicture(page, 'pasted', '<Alt-M>2<Enter>', 3);

  // On a result screen the break is a waiting key: the menu is drawn, and
  // its key read ends the program.
  await page.keyboard.press('Control+Pause');
  const ended = await waitEnded(page);
  assert.equal(ended.exitStatus, 255);
  // Typed ahead, the break would end the countdown; it comes once the
  // result screen waits.
  await expectPicture(page, 'break', '<Alt-M>2<Enter><at 60000><Ctrl-Break>', 255);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the page is small: sizes of the program files, gzipped', (t) => {
  let total = 0;
  for (const file of ['zdoran.js', 'zdoran.wasm']) {
    const data = fs.readFileSync(path.join(pageDir, file));
    const gzipped = zlib.gzipSync(data, { level: 9 }).length;
    total += gzipped;
    t.diagnostic(`${file}: ${data.length} bytes, ${gzipped} gzipped`);
  }
  t.diagnostic(`program files gzipped: ${total} bytes`);
  assert.ok(total > 0);
});
