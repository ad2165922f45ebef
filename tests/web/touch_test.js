// SPDX-License-Identifier: MIT
// The page on a phone: the whole circle session by tapping the on-screen
// keys, the layout in portrait and in landscape, and the keypad on a
// desktop through its button.
//
// node touch_test.js --page SITE --server serve_site.py --headless RUNNER --work DIR
//                    [--phone-screenshot FILE]
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const {
  option, sharedBrowser, openPage, closePage, waitIdle, waitEnded, expectPicture,
  DESKTOP, PHONE, PHONE_LANDSCAPE,
} = require('./harness');

const phoneScreenshot = option('--phone-screenshot', false);

const shared = sharedBrowser();

const key = (name) => `#keypad button[data-key="${name}"]`;

async function tap(page, name) {
  await page.tap(key(name));
  await waitIdle(page);
}

// Where the picture's box, the keypad and its keys stand, and what scrolls.
function layoutOf(page) {
  return page.evaluate(() => {
    const box = (element) => {
      const r = element.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    };
    const keypad = document.getElementById('keypad');
    return {
      viewport: { width: window.innerWidth, height: window.innerHeight },
      screen: box(document.getElementById('screen')),
      keypad: getComputedStyle(keypad).display === 'none' ? null : box(keypad),
      keys: [...keypad.querySelectorAll('button')].map(box),
      scroll: { width: document.documentElement.scrollWidth, height: document.documentElement.scrollHeight },
      rendering: getComputedStyle(document.getElementById('canvas')).imageRendering,
      touchAction: [document.body, keypad.querySelector('button')].map((e) => getComputedStyle(e).touchAction),
      zoom: window.visualViewport.scale,
    };
  });
}

function assertInside(inner, outer, what) {
  assert.ok(inner.left >= 0 && inner.top >= 0 && inner.right <= outer.width + 0.5 && inner.bottom <= outer.height + 0.5,
            `${what} ${JSON.stringify(inner)} is not inside ${JSON.stringify(outer)}`);
}

function assertPhoneLayout(layout, orientation) {
  const { viewport, screen, keypad } = layout;
  assertInside(screen, viewport, 'the picture');
  assert.ok(keypad, 'the keypad is shown on a touch device');
  assertInside(keypad, viewport, 'the keypad');
  for (const k of layout.keys) {
    assertInside(k, viewport, 'a key');
    assert.ok(k.width >= 44 && k.height >= 44, `a key of ${k.width}x${k.height}`);
  }
  // Below one CSS pixel for each of its own, the picture is scaled smoothly.
  assert.equal(layout.rendering, 'auto');
  assert.ok(Math.abs(screen.width / screen.height - 4 / 3) < 0.01, `a picture of ${screen.width}x${screen.height}`);
  if (orientation === 'portrait') {
    assert.ok(Math.abs(screen.width - viewport.width) < 1, `the picture is ${screen.width} wide`);
    assert.ok(keypad.top >= screen.bottom, 'the keypad stands under the picture');
  } else {
    assert.ok(keypad.left >= screen.right, 'the keypad stands beside the picture');
    assert.ok(screen.height >= viewport.height * 0.9, `the picture is ${screen.height} high`);
  }
  assert.ok(layout.scroll.width <= viewport.width, `the page is ${layout.scroll.width} wide`);
  assert.ok(layout.scroll.height <= viewport.height, `the page is ${layout.scroll.height} high`);
  assert.deepEqual(layout.touchAction, ['manipulation', 'manipulation']);
  assert.equal(layout.zoom, 1);
}

test('the circle with r = 1 tapped on a phone, screen for screen as the headless runner; 9 ends with 0', async () => {
  const page = await openPage(shared.browser, shared.server.url, PHONE);
  await waitIdle(page);
  assertPhoneLayout(await layoutOf(page), 'portrait');
  await expectPicture(page, 'prompt', '', 3);

  await tap(page, 'Enter');
  await expectPicture(page, 'menu', '<Enter>', 3);
  await tap(page, '2');
  await tap(page, '1');
  await tap(page, 'Enter');
  await expectPicture(page, 'circle', '<Enter>2\n1<Enter>\n', 3);
  // Quick taps of one key neither zoom nor scroll.
  assertPhoneLayout(await layoutOf(page), 'portrait');
  if (phoneScreenshot) await page.screenshot({ path: phoneScreenshot, scale: 'css' });

  await page.tap(key('9'));
  const ended = await waitEnded(page);
  assert.equal(ended.exitStatus, 0);
  await expectPicture(page, 'farewell', '<Enter>2\n1<Enter>\n9', 0);
  assert.deepEqual(page.errors, []);
  await closePage(page);
});

test('the editing keys on the keypad: Backspace, Esc, the sign, the point and e', async () => {
  const page = await openPage(shared.browser, shared.server.url, PHONE);
  await waitIdle(page);
  // "7" rubbed out, a line wiped with Esc, then -1.5e0 ends as -1.5.
  for (const name of ['Enter', '2', '7', 'Backspace', '9', 'Esc', '-', '1', '.', '5', 'e', '0', '+'])
    await tap(page, name);
  await tap(page, 'Backspace');
  await tap(page, 'Enter');
  await expectPicture(page, 'editing', '<Enter>27<Backspace>9<Esc>-1.5e0+<Backspace><Enter>', 3);
  // Ctrl-Break on a result screen ends the program with 255, once asked.
  await page.tap(key('Ctrl+Break'));
  await page.tap('#break-yes');
  assert.equal((await waitEnded(page)).exitStatus, 255);
  assert.deepEqual(page.errors, []);
  await closePage(page);
});

test('in landscape the keypad stands beside the picture, also after turning the phone', async () => {
  const page = await openPage(shared.browser, shared.server.url, PHONE_LANDSCAPE);
  await waitIdle(page);
  assertPhoneLayout(await layoutOf(page), 'landscape');
  await closePage(page);

  const turned = await openPage(shared.browser, shared.server.url, PHONE);
  await waitIdle(turned);
  await turned.setViewportSize(PHONE_LANDSCAPE.viewport);
  await turned.waitForFunction(() => document.getElementById('screen').getBoundingClientRect().width > 400);
  assertPhoneLayout(await layoutOf(turned), 'landscape');
  await turned.setViewportSize(PHONE.viewport);
  await turned.waitForFunction(() => document.getElementById('screen').getBoundingClientRect().width === 390);
  assertPhoneLayout(await layoutOf(turned), 'portrait');
  await closePage(turned);
});

test('on a desktop the keypad comes with its button, and the keyboard focus stays on the picture', async () => {
  const page = await openPage(shared.browser, shared.server.url, DESKTOP);
  await waitIdle(page);
  assert.equal((await layoutOf(page)).keypad, null);
  await page.click('#keypad-toggle');
  assert.equal(await page.getAttribute('#keypad-toggle', 'aria-pressed'), 'true');
  await page.click(key('Enter'));
  await waitIdle(page);
  await page.click(key('2'));
  await waitIdle(page);
  // The physical keys go on reaching the program.
  await page.keyboard.press('1');
  await waitIdle(page);
  await page.keyboard.press('Enter');
  await waitIdle(page);
  await expectPicture(page, 'desktop-keypad', '<Enter>2\n1<Enter>\n', 3);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
  await page.click('#keypad-toggle');
  assert.equal((await layoutOf(page)).keypad, null);
  assert.deepEqual(page.errors, []);
  await closePage(page);
});
