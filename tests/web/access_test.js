// SPDX-License-Identifier: MIT
// The page for screen readers and keyboards: the live region that mirrors
// the texts the program draws, the picture's name, the way out of the
// picture with Tab, and axe-core's checks on the loaded page and on a
// result screen.
//
// node access_test.js --page SITE --server serve_site.py --headless RUNNER --work DIR
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { AxeBuilder } = require('@axe-core/playwright');
const {
  sharedBrowser, openPage, closePage, waitIdle, waitEnded, expectPicture, DESKTOP, PHONE,
} = require('./harness');

const shared = sharedBrowser();

const spoken = (page) => page.$$eval('#spoken p', (paragraphs) => paragraphs.map((p) => p.textContent));
const pictureName = (page) => page.getAttribute('#canvas', 'aria-label');

// The lines that must stand in the live region, in this order (others may
// stand between them).
function assertInOrder(lines, wanted) {
  let at = 0;
  for (const line of wanted) {
    const found = lines.indexOf(line, at);
    assert.ok(found >= 0, `"${line}" is missing after line ${at} of ${JSON.stringify(lines)}`);
    at = found + 1;
  }
}

async function press(page, key) {
  await page.keyboard.press(key);
  await waitIdle(page);
}

test('the live region says what each screen shows, and the picture is named after the screen', async () => {
  const page = await openPage(shared.browser, shared.server.url);
  await waitIdle(page);
  assert.equal(await page.getAttribute('html', 'lang'), 'hu');
  assert.equal(await page.getAttribute('#spoken', 'lang'), 'hu');
  assert.equal(await page.getAttribute('#spoken', 'aria-live'), 'polite');
  assert.equal(await page.getAttribute('#canvas', 'role'), 'img');
  assert.equal(await pictureName(page), 'Z-DORAN képernyő: Indulás');
  assertInOrder(await spoken(page), ['Képernyő: Indulás', 'Nyomjon le egy gombot!']);

  await press(page, 'Enter');
  assert.equal(await pictureName(page), 'Z-DORAN képernyő: Főmenü');
  assertInOrder(await spoken(page), ['Képernyő: Főmenü', 'Z-DORAN', '1: Trapéz', '2: Kör', '6: Forgáskúp', '7: Gömb',
                                     '9: Kilépés']);

  await press(page, '2');
  assert.equal(await pictureName(page), 'Z-DORAN képernyő: Kör');
  assertInOrder(await spoken(page), ['Képernyő: Kör', 'Adatmezö', 'Kerem r erteket:', 'd=2r r']);
  await press(page, '1');
  await press(page, 'Enter');
  await expectPicture(page, 'circle', '<Enter>2\n1<Enter>\n', 3);
  const lines = await spoken(page);
  assertInOrder(lines, ['Képernyő: Kör', 'Adatmezö', 'Kerem r erteket:', 'Beírva: 1', 'Kerem r erteket: 1.000',
                        'A kor terulete: 3.142', 'A kor kerulete: 6.283', 'Keplet(T):pi·r·r vagy pi/4·d·d',
                        'Keplet(K):2r·pi', '1: Trapéz', '9: Kilépés']);
  // The menu's texts are gone with the menu.
  assert.equal(lines.includes('*********Z-DORAN*********'), false);
  // The region is read, never seen.
  const box = await page.$eval('#spoken', (e) => e.getBoundingClientRect().width * e.getBoundingClientRect().height);
  assert.ok(box <= 1);

  await page.keyboard.press('9');
  await waitEnded(page);
  assert.equal(await pictureName(page), 'Z-DORAN képernyő: Búcsú');
  assert.deepEqual((await spoken(page)).slice(-2), ['KOSZONOM, VISZLAT!', 'A program véget ért, kilépési kód: 0']);
  assert.deepEqual(page.errors, []);
  await closePage(page);
});

test('Tab leaves the picture for the page\'s controls and gives the program no key; a click brings it back', async () => {
  const page = await openPage(shared.browser, shared.server.url);
  await waitIdle(page);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'keypad-toggle');
  // Keys typed on a control of the page are the page's: Enter presses the
  // button, which shows the keypad.
  await page.keyboard.press('Enter');
  assert.equal(await page.isVisible('#keypad'), true);
  await page.click('#canvas');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
  await waitIdle(page);
  await expectPicture(page, 'tab', '', 3);
  await press(page, 'Enter');
  await expectPicture(page, 'tab-enter', '<Enter>', 3);
  assert.deepEqual(page.errors, []);
  await closePage(page);
});

async function assertNoViolations(page, where) {
  const results = await new AxeBuilder({ page }).analyze();
  const found = results.violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target).join(', ')})`);
  assert.deepEqual(found, [], where);
}

for (const [device, options] of [['desktop', DESKTOP], ['phone', PHONE]]) {
  test(`axe-core finds nothing on the loaded page and on a result screen (${device})`, async () => {
    const page = await openPage(shared.browser, shared.server.url, options);
    await waitIdle(page);
    await assertNoViolations(page, 'loaded');
    for (const key of ['Enter', '2', '1', 'Enter']) await press(page, key);
    await assertNoViolations(page, 'result screen');
    await closePage(page);
  });
}

test('axe-core finds nothing after an end, with the break key\'s question open, and when the load failed', async () => {
  const page = await openPage(shared.browser, shared.server.url, PHONE);
  await waitIdle(page);
  await page.tap('#keypad button[data-key="Ctrl+Break"]');
  await assertNoViolations(page, 'the break key\'s question');
  await page.tap('#break-yes');
  await waitEnded(page);
  await assertNoViolations(page, 'ended');
  await closePage(page);

  for (const body of [Buffer.alloc(100), '<p>Not here</p>']) {
    const failed = await openPage(shared.browser, null, { ...PHONE, serviceWorkers: 'block' });
    await failed.route('**/zdoran.wasm', (route) => route.fulfill({ status: 200, body }));
    await failed.goto(shared.server.url);
    await failed.waitForFunction(() => ZDoranPage.info.state === 'failed');
    await assertNoViolations(failed, 'failed');
    await closePage(failed);
  }
});
