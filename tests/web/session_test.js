// SPDX-License-Identifier: MIT
// Calculations that travel to and from the page: an address with #keys=
// replays its script at once and the program goes on live; the page's link
// and download carry the session's keys in the runner's format; a script
// dropped on the page or chosen with its button plays from the start; a bad
// script is named in Hungarian and the program starts without it. With
// --recording, a script that the window recorded (and --window-picture, the
// window's picture at its end) must give the page the same picture.
//
// node session_test.js --page SITE --server serve_site.py --headless RUNNER --work DIR
//                      [--recording FILE.keys --window-picture FILE.png]
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const {
  option, sharedBrowser, openPage: open, closePage, info, waitIdle, waitEnded, canvasPicture, headless, expectPicture,
} = require('./harness');
const { readPng } = require('./png');

const recording = option('--recording', false);
const windowPicture = option('--window-picture', false);

const shared = sharedBrowser();

const CIRCLE = '<Enter>2\n1<Enter>\n';
const address = (fragment = '') => new URL(fragment, shared.server.url).href;
const session = (page) => page.evaluate(() => ({ ...ZDoranSession.info }));

// Waits until the canvas shows `expected`; how long it took, or null after
// `ms`.
async function waitForPicture(page, expected, ms) {
  const start = Date.now();
  for (;;) {
    const shown = await canvasPicture(page);
    if (shown.width === expected.width && shown.height === expected.height && shown.rgba.equals(expected.rgba))
      return Date.now() - start;
    if (Date.now() - start > ms) return null;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Hands `text` to the page as a dropped file, or through its file button,
// and waits for the page to start anew with it.
async function giveFile(page, how, name, text) {
  const loaded = page.waitForEvent('load');
  if (how === 'button') {
    await page.setInputFiles('#session-file', { name, mimeType: 'text/plain', buffer: Buffer.from(text) });
  } else {
    await page.evaluate(([fileName, script]) => {
      const data = new DataTransfer();
      data.items.add(new File([script], fileName, { type: 'text/plain' }));
      document.getElementById('canvas').dispatchEvent(
        new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    }, [name, text]);
  }
  await loaded;
}

test('an address with #keys= shows the replayed result within 3 s, then the program goes on live', async (t) => {
  const expected = headless('link_circle', CIRCLE);
  assert.equal(expected.status, 3);
  const page = await open(shared.browser, null);
  const opened = Date.now();
  await page.goto(address('#keys=%3CEnter%3E2%0A1%3CEnter%3E%0A'));
  const took = await waitForPicture(page, expected.picture, 3000 - (Date.now() - opened));
  await expectPicture(page, 'link_circle', CIRCLE, 3);
  assert.notEqual(took, null);
  t.diagnostic(`the result screen showed ${Date.now() - opened} ms after the address was opened`);
  assert.equal((await session(page)).started, 'link');

  await page.keyboard.press('9');
  const ended = await waitEnded(page);
  assert.equal(ended.exitStatus, 0);
  assert.deepEqual(page.errors, []);
  await closePage(page);
});

test('a link whose script is bad is named in Hungarian, and the program starts without it', async () => {
  const page = await open(shared.browser, address('#keys=%3CEnter%3E2%0A1%3CEntr%3E'));
  await waitIdle(page);
  const { refused } = await session(page);
  assert.equal(refused.line, 2);
  assert.equal(refused.column, 2);
  assert.match(refused.what, /<Entr>/);
  const notice = await page.textContent('#session-notice');
  assert.match(notice, /^A hivatkozás billentyűsora hibás a 2\. sor 2\. karakterénél, ezért a program billentyűk nélkül indult\./);
  // No key of it was played: the countdown ran and the prompt waits.
  await expectPicture(page, 'refused_link', '', 3);
  assert.deepEqual(page.errors, []);
  await closePage(page);
});

test('the link and the download carry the session so far, typed live, in the runner\'s format', async () => {
  const page = await open(shared.browser, address());
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
  await waitIdle(page);
  for (const key of ['Enter', '2', '1', 'Enter']) {
    await page.keyboard.press(key);
    await waitIdle(page);
  }
  await page.click('#session-link');
  await page.waitForFunction(() => ZDoranSession.info.link !== '');
  const { link } = await session(page);
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link);
  const [base, fragment] = link.split('#keys=');
  assert.equal(base, address());
  const script = decodeURIComponent(fragment);
  assert.equal(link, `${address()}#keys=${encodeURIComponent(script)}`);
  // What the runner makes of the script is what the page shows.
  const replayed = await expectPicture(page, 'linked', script, 3);

  const downloading = page.waitForEvent('download');
  await page.click('#session-save');
  const download = await downloading;
  assert.match(download.suggestedFilename(), /^zdoran-\d{8}-\d{6}\.keys$/);
  assert.equal(fs.readFileSync(await download.path(), 'utf8'), script);

  // The link opened elsewhere shows the same picture.
  const other = await open(shared.browser, link);
  assert.notEqual(await waitForPicture(other, replayed.picture, 5000), null);
  assert.deepEqual([...page.errors, ...other.errors], []);
  await closePage(other);
  await closePage(page);
});

for (const how of ['button', 'drop']) {
  test(`a script given by ${how === 'button' ? 'the file button' : 'a drop'} plays from the start`, async () => {
    const page = await open(shared.browser, address());
    await waitIdle(page);
    // A bad one is refused, and the program goes on as it was.
    await page.evaluate(() => { window.beforeBadFile = true; });
    if (how === 'button') {
      await page.setInputFiles('#session-file', { name: 'bad.keys', mimeType: 'text/plain', buffer: Buffer.from('<at x>') });
    } else {
      await page.evaluate(() => {
        const data = new DataTransfer();
        data.items.add(new File(['<at x>'], 'bad.keys'));
        document.getElementById('canvas').dispatchEvent(
          new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
      });
    }
    await page.waitForFunction(() => document.getElementById('session-notice').textContent !== '');
    assert.match(await page.textContent('#session-notice'),
                 /^A\(z\) bad\.keys fájl billentyűsora hibás a 1\. sor 1\. karakterénél, ezért nem játszható le\./);
    assert.equal(await page.evaluate(() => window.beforeBadFile), true);

    await giveFile(page, how, 'circle.keys', CIRCLE);
    const expected = headless(`file_${how}`, CIRCLE);
    assert.notEqual(await waitForPicture(page, expected.picture, 5000), null);
    assert.equal((await session(page)).started, 'file');
    await page.keyboard.press('9');
    assert.equal((await waitEnded(page)).exitStatus, 0);
    assert.deepEqual(page.errors, []);
    await closePage(page);
  });
}

test('a session recorded in the window replays on the page to the window\'s picture', async (t) => {
  if (!recording || !fs.existsSync(recording)) return t.skip('no window recording (the window program is not built)');
  const script = fs.readFileSync(recording, 'latin1');
  const expected = headless('from_window', fs.readFileSync(recording, 'utf8'));
  const bytes = fs.readFileSync(recording);
  const fragment = Array.from(bytes, (b) => `%${b.toString(16).toUpperCase().padStart(2, '0')}`).join('');
  const page = await open(shared.browser, address(`#keys=${fragment}`));
  assert.notEqual(await waitForPicture(page, expected.picture, 5000), null, `the page did not show ${script}`);
  if (windowPicture && fs.existsSync(windowPicture)) {
    const shown = await canvasPicture(page);
    assert.ok(shown.rgba.equals(readPng(windowPicture).rgba), 'the page\'s picture differs from the window\'s');
  }
  assert.deepEqual(page.errors, []);
  await closePage(page);
});
