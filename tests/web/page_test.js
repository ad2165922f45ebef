// SPDX-License-Identifier: MIT
// The web page in a real browser on a desktop: Debian's Chromium, driven by
// playwright-core, types the keys of whole sessions, and the canvas must show
// exactly the pixels that zdoran-headless renders for the same keys; the
// endings must show the exit status and the run-time error line.
//
// node page_test.js --page SITE --server serve_site.py --headless RUNNER --work DIR
//                   [--page-screenshot FILE]
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {
  pageDir, option, sharedBrowser, openPage: open, closePage, info, waitIdle, waitEnded, expectPicture, paste,
} = require('./harness');

const pageScreenshot = option('--page-screenshot', false);

const shared = sharedBrowser();

const openPage = () => open(shared.browser, shared.server.url);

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
  // On a desktop the picture takes all the room beside the side column
  // (1024 less the margins and the 280 pixels of the column), scaled up sharp.
  const shown = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    return { width: canvas.getBoundingClientRect().width, rendering: getComputedStyle(canvas).imageRendering };
  });
  assert.deepEqual(shown, { width: 716, rendering: 'pixelated' });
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
  await closePage(page);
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
  // A screen reader hears the report line, what its number means and the status.
  assert.deepEqual(await page.$$eval('#spoken p', (ps) => ps.slice(-3).map((p) => p.textContent)),
                   [ended.report.trim(), await page.evaluate(() => ZDoranEndings.explain(106)),
                    'A program véget ért, kilépési kód: 106']);
  assert.deepEqual(page.errors, []);
  await closePage(page);
});

test('Alt+M at the prompt opens the circle at once, pasted text is typed, Ctrl+Pause ends with 255', async () => {
  const page = await openPage();
  await waitIdle(page);
  await page.keyboard.press('Alt+m');
  await waitIdle(page);
  await expectPicture(page, 'alt-m', '<Alt-M>', 3);

  await paste(page, '2\r\n');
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
  await closePage(page);
});

// The program carries the runner's own key-script parser and writer for links
// and files (about 11 KB) and the record of the screen's words for speech and
// copying (about 8 KB). The icons (192 and 512 pixels, and the maskable one,
// for installing the page) have a budget of their own.
test('the page is small: every file of the deploy folder as served, gzipped where it can be, under 96 KB, the icons under 48 KB', (t) => {
  let total = 0;
  let icons = 0;
  for (const file of fs.readdirSync(pageDir).filter((name) => !name.endsWith('.gz')).sort()) {
    const gzipped = path.join(pageDir, `${file}.gz`);
    const served = fs.statSync(fs.existsSync(gzipped) ? gzipped : path.join(pageDir, file)).size;
    // The gzip copies are the build's own; they must hold the file.
    if (fs.existsSync(gzipped))
      assert.ok(zlib.gunzipSync(fs.readFileSync(gzipped)).equals(fs.readFileSync(path.join(pageDir, file))), file);
    if (file.startsWith('icon-')) icons += served;
    else total += served;
    t.diagnostic(`${file}: ${served} bytes`);
  }
  t.diagnostic(`the page in all: ${total} bytes, and ${icons} bytes of icons`);
  assert.ok(total < 96 * 1024, `${total} bytes`);
  assert.ok(icons < 48 * 1024, `${icons} bytes of icons`);
});
