// SPDX-License-Identifier: MIT
// The page as an app: nothing moves while it loads, the picture as large as
// the window allows, the break key that asks first, the greyed keys and the
// restart in place after an end, the ending explained, the held and pressed
// keys on a phone, and the buttons that save, share, install and go full
// screen.
//
// node app_test.js --page SITE --server serve_site.py --headless RUNNER --work DIR
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { readPng } = require('./png');
const {
  sharedBrowser, openPage, closePage, info, waitIdle, waitEnded, expectPicture, canvasPicture, DESKTOP, PHONE,
  PHONE_LANDSCAPE,
} = require('./harness');

const shared = sharedBrowser();

const key = (name) => `#keypad button[data-key="${name}"]`;

async function tap(page, name) {
  await page.tap(key(name));
  await waitIdle(page);
}

// Every layout shift from the start of loading on, as the browser counts
// them for its cumulative layout shift.
async function watchShifts(page) {
  await page.addInitScript(() => {
    window.shifts = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries())
        if (!entry.hadRecentInput) window.shifts.push(entry.value);
    }).observe({ type: 'layout-shift', buffered: true });
  });
}

test('on a phone nothing moves while the page loads and counts down, and the keys are there at once', async () => {
  for (const options of [PHONE, PHONE_LANDSCAPE, DESKTOP]) {
    const page = await openPage(shared.browser, null, options);
    await watchShifts(page);
    // Held back, the program lets the page show what it has before it.
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await page.route(/zdoran\.js$/, async (route) => { await held; await route.fallback(); });
    await page.goto(shared.server.url, { waitUntil: 'commit' });
    await page.waitForSelector('#canvas');
    const before = await page.$eval('#keypad', (keypad) => getComputedStyle(keypad).display);
    assert.equal(before, options.hasTouch ? 'grid' : 'none', 'the keypad before the scripts run');
    release();
    await waitIdle(page);
    // The countdown is over once the prompt waits.
    assert.deepEqual(await page.evaluate(() => window.shifts), [], JSON.stringify(options.viewport));
    await closePage(page);
  }
});

test('the picture takes the largest 4:3 box there is, sharp when scaled up, and the keys\' labels fit', async () => {
  const sizes = [
    { viewport: { width: 1280, height: 800 }, least: 960 },
    { viewport: { width: 1920, height: 1080 }, least: 1280 },
    { viewport: { width: 1366, height: 768 }, least: 900 },
  ];
  for (const { viewport, least } of sizes) {
    const page = await openPage(shared.browser, shared.server.url, { viewport });
    await waitIdle(page);
    const shown = await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const r = canvas.getBoundingClientRect();
      return { width: r.width, height: r.height, bottom: r.bottom, rendering: getComputedStyle(canvas).imageRendering };
    });
    assert.ok(shown.width >= least, `${shown.width} CSS pixels wide on ${viewport.width}x${viewport.height}`);
    assert.ok(Math.abs(shown.width / shown.height - 4 / 3) < 0.01);
    assert.ok(shown.bottom <= viewport.height);
    assert.equal(shown.rendering, 'pixelated');
    await closePage(page);
  }
  for (const options of [PHONE, PHONE_LANDSCAPE]) {
    const page = await openPage(shared.browser, shared.server.url, options);
    await waitIdle(page);
    const clipped = await page.$$eval('#keypad button', (buttons) => buttons
      .filter((b) => b.scrollWidth > b.clientWidth || b.scrollHeight > b.clientHeight).map((b) => b.textContent));
    assert.deepEqual(clipped, [], JSON.stringify(options.viewport));
    await closePage(page);
  }
});

test('the break key asks once; "Mégse" goes on, "Megszakítás" ends with 255 and greys the keys', async () => {
  const page = await openPage(shared.browser, shared.server.url, PHONE);
  await waitIdle(page);
  await tap(page, 'Enter');
  await page.tap(key('Ctrl+Break'));
  assert.equal(await page.isVisible('#break-dialog'), true);
  await page.tap('#break-no');
  assert.equal(await page.isVisible('#break-dialog'), false);
  // The program was never told: the menu still takes its keys.
  await tap(page, '2');
  await expectPicture(page, 'break-declined', '<Enter>2', 3);

  await page.tap(key('Ctrl+Break'));
  await page.tap('#break-yes');
  const ended = await waitEnded(page);
  assert.equal(ended.exitStatus, 255);
  assert.equal(await page.textContent('#why'), 'A programot megszakították.');
  assert.deepEqual(await page.$$eval('#keypad button', (buttons) => buttons.filter((b) => !b.disabled).length), 0);
  assert.deepEqual(page.errors, []);
  await closePage(page);
});

test('after 9 the keys are greyed, and "Újraindítás" brings the countdown back without loading the page', async () => {
  const page = await openPage(shared.browser, shared.server.url, PHONE);
  await waitIdle(page);
  await page.evaluate(() => { window.samePage = true; });
  await tap(page, 'Enter');
  await page.tap(key('9'));
  assert.equal((await waitEnded(page)).exitStatus, 0);
  assert.equal(await page.isDisabled(key('5')), true);
  // Typed keys reach nothing now.
  await page.tap(key('5'), { force: true });
  assert.equal((await info(page)).queued, 0);
  assert.equal(await page.textContent('#why'), 'A program rendben véget ért.');

  await page.tap('#restart');
  await page.waitForFunction(() => ZDoranPage.info.state === 'delay');
  assert.equal(await page.isHidden('#ending'), true);
  await waitIdle(page);
  await expectPicture(page, 'restarted', '', 3);
  assert.equal(await page.isDisabled(key('5')), false);
  // A whole second session in the new run.
  await tap(page, 'Enter');
  await tap(page, '2');
  await tap(page, '1');
  await tap(page, 'Enter');
  await expectPicture(page, 'restarted-circle', '<Enter>2\n1<Enter>\n', 3);
  assert.equal(await page.evaluate(() => window.samePage), true);
  // The new run's buttons are the old ones: none is added twice.
  const labels = await page.$$eval('#tools button', (buttons) => buttons.map((b) => b.textContent));
  assert.deepEqual(labels.filter((label, i) => labels.indexOf(label) !== i), []);
  assert.equal(await page.evaluate(() => performance.getEntriesByType('navigation').length), 1);
  assert.deepEqual(page.errors, []);
  await closePage(page);
});

test('a mistyped number ends with a sentence beside the picture that says what to type', async () => {
  const page = await openPage(shared.browser, shared.server.url, DESKTOP);
  await waitIdle(page);
  for (const k of ['Enter', '2']) {
    await page.keyboard.press(k);
    await waitIdle(page);
  }
  await page.keyboard.type('1..2');
  await page.keyboard.press('Enter');
  assert.equal((await waitEnded(page)).exitStatus, 106);
  const why = await page.textContent('#why');
  assert.match(why, /nem szám/);
  assert.match(why, /tizedesponttal/);
  // It stands beside the picture, in the window.
  const [screen, note] = await page.$$eval('#screen, #why', (es) => es.map((e) => e.getBoundingClientRect().toJSON()));
  assert.ok(note.left >= screen.right && note.bottom <= DESKTOP.viewport.height, JSON.stringify({ screen, note }));
  await closePage(page);
});

test('Töröl held down goes on rubbing out; a press shows and buzzes', async () => {
  const page = await openPage(shared.browser, null, PHONE);
  await page.addInitScript(() => {
    window.buzzes = [];
    navigator.vibrate = (ms) => { window.buzzes.push(ms); return true; };
  });
  await page.goto(shared.server.url);
  await waitIdle(page);
  for (const name of ['Enter', '2', '1', '2', '3']) await tap(page, name);
  // The finger stays on the key through the first repeats.
  const box = await page.$eval(key('Backspace'), (b) => b.getBoundingClientRect().toJSON());
  const client = await page.context().newCDPSession(page);
  const at = [{ x: box.x + box.width / 2, y: box.y + box.height / 2 }];
  await client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at });
  await page.waitForTimeout(100);
  assert.equal(await page.$eval(key('Backspace'), (b) => b.classList.contains('pressed')), true);
  await page.waitForTimeout(900);
  await client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  assert.equal(await page.$eval(key('Backspace'), (b) => b.classList.contains('pressed')), false);
  await waitIdle(page);
  await expectPicture(page, 'held-backspace', '<Enter>2\n123<Backspace><Backspace><Backspace>', 3);
  assert.ok((await page.evaluate(() => window.buzzes)).length >= 4);
  // Lifted, it types no more.
  const shown = await canvasPicture(page);
  await page.waitForTimeout(300);
  assert.ok((await canvasPicture(page)).rgba.equals(shown.rgba));
  assert.deepEqual(page.errors, []);
  await closePage(page);
});

test('"Kép mentése" saves the picture as a PNG named with the date and time', async () => {
  const page = await openPage(shared.browser, shared.server.url, { ...DESKTOP, acceptDownloads: true });
  await waitIdle(page);
  await page.keyboard.press('Enter');
  await waitIdle(page);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save')]);
  assert.match(download.suggestedFilename(), /^zdoran-\d{4}-\d{2}-\d{2}-\d{4}\.png$/);
  const saved = readPng(await download.path());
  const shown = await canvasPicture(page);
  assert.deepEqual([saved.width, saved.height], [640, 480]);
  assert.ok(saved.rgba.equals(shown.rgba), 'the file holds the picture');
  assert.equal(await page.evaluate(() => ZDoranPage.pictureName(new Date(2026, 11, 25, 14, 30))),
               'zdoran-2026-12-25-1430.png');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
  await closePage(page);
});

test('"Megosztás" shows only where files can be shared, and shares the picture', async () => {
  const plain = await openPage(shared.browser, shared.server.url, DESKTOP);
  await waitIdle(plain);
  const offered = await plain.evaluate(() => typeof navigator.canShare === 'function' &&
    navigator.canShare({ files: [new File([''], 'a.png', { type: 'image/png' })] }));
  assert.equal(await plain.isVisible('#share'), offered);
  await closePage(plain);

  const page = await openPage(shared.browser, null, PHONE);
  await page.addInitScript(() => {
    window.shared = [];
    navigator.canShare = (data) => Array.isArray(data.files);
    navigator.share = async (data) => {
      const file = data.files[0];
      const bytes = new Uint8Array(await file.arrayBuffer());
      window.shared.push({ name: file.name, type: file.type, png: bytes[1] === 0x50 && bytes[2] === 0x4E });
    };
  });
  await page.goto(shared.server.url);
  await waitIdle(page);
  await page.tap('#share');
  await page.waitForFunction(() => window.shared.length === 1);
  const [sent] = await page.evaluate(() => window.shared);
  assert.match(sent.name, /^zdoran-\d{4}-\d{2}-\d{2}-\d{4}\.png$/);
  assert.deepEqual([sent.type, sent.png], ['image/png', true]);
  await closePage(page);
});

test('the install button comes with the browser\'s offer and goes with it; full screen switches both ways', async () => {
  const page = await openPage(shared.browser, shared.server.url, DESKTOP);
  await waitIdle(page);
  assert.equal(await page.isVisible('#install'), false);
  await page.evaluate(() => {
    const offer = new Event('beforeinstallprompt', { cancelable: true });
    offer.prompt = async () => { window.prompted = (window.prompted || 0) + 1; };
    window.dispatchEvent(offer);
    window.offerKept = offer.defaultPrevented;
  });
  assert.equal(await page.evaluate(() => window.offerKept), true);
  assert.equal(await page.isVisible('#install'), true);
  await page.click('#install');
  assert.equal(await page.evaluate(() => window.prompted), 1);
  assert.equal(await page.isVisible('#install'), false);

  assert.equal(await page.isVisible('#fullscreen'), true);
  await page.click('#fullscreen');
  await page.waitForSelector('#fullscreen[aria-pressed="true"]');
  assert.equal(await page.evaluate(() => document.fullscreenElement === document.documentElement), true);
  await page.click('#fullscreen');
  await page.waitForSelector('#fullscreen[aria-pressed="false"]');
  assert.equal(await page.evaluate(() => document.fullscreenElement === null), true);
  // The program goes on taking keys.
  await page.keyboard.press('Enter');
  await waitIdle(page);
  await expectPicture(page, 'after-fullscreen', '<Enter>', 3);
  assert.deepEqual(page.errors, []);
  await closePage(page);
});

test('a button added to the toolbar stands after the others and acts on a click', async () => {
  const page = await openPage(shared.browser, shared.server.url, DESKTOP);
  await waitIdle(page);
  await page.evaluate(() => ZDoranPage.addTool('Próba', () => { window.clicked = true; }, { id: 'probe' }));
  assert.equal(await page.$eval('#tools', (tools) => tools.lastElementChild.id), 'probe');
  await page.click('#probe');
  assert.equal(await page.evaluate(() => window.clicked), true);
  await closePage(page);
});
