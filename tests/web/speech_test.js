// SPDX-License-Identifier: MIT
// What the live region says, paragraph by paragraph as it is added: the
// countdown once per step, the menu's entries with their keys and no
// decoration, the typed line on Enter and on erasure, a run-time error with
// what its number means; and the copy button, which puts the same text on
// the clipboard as zdoran-headless --text and says so.
//
// node speech_test.js --page SITE --server serve_site.py --headless RUNNER --work DIR
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { sharedBrowser, openPage, closePage, waitIdle, waitEnded, option, workDir } = require('./harness');

const shared = sharedBrowser();
const runner = option('--headless');

// A page whose live region's additions are logged from the very start.
async function openLoggedPage() {
  const page = await openPage(shared.browser, null);
  await page.addInitScript(() => {
    window.spokenLog = [];
    new MutationObserver((changes) => {
      for (const change of changes) {
        if (!(change.target instanceof Element) || change.target.id !== 'spoken') continue;
        for (const node of change.addedNodes) window.spokenLog.push(node.textContent);
      }
    }).observe(document, { childList: true, subtree: true });
  });
  await page.goto(shared.server.url);
  return page;
}

const spokenLog = (page) => page.evaluate(() => window.spokenLog.slice());
const spoken = (page) => page.$$eval('#spoken p', (paragraphs) => paragraphs.map((p) => p.textContent));

async function type(page, ...keys) {
  for (const key of keys) {
    await page.keyboard.press(key);
    await waitIdle(page);
  }
}

test('the countdown says each step once, and the menu pairs every key with its entry', async () => {
  const page = await openLoggedPage();
  await waitIdle(page);
  const countdown = await spokenLog(page);
  assert.deepEqual(countdown, ['Képernyő: Indulás', 'A program mindjart indul', '5', 'Esc=kilep', '4', '3', '2', '1',
                               'Nyomjon le egy gombot!']);

  await type(page, 'Enter');
  const menu = await spoken(page);
  assert.deepEqual(menu, ['Képernyő: Főmenü', 'Z-DORAN', '1: Trapéz', '2: Kör', '3: Körcikk', '4: Körszelet',
                          '5: Ellipszis', '6: Forgáskúp', '7: Gömb', '8: Henger', '9: Kilépés']);
  assert.ok(menu.every((line) => !/\*\*\*/.test(line)), JSON.stringify(menu));
  assert.deepEqual(page.errors, []);
  await closePage(page);
});

test('the typed line is read on erasure and on Enter, not key by key; an error says what its number means',
     async () => {
  const page = await openLoggedPage();
  await waitIdle(page);
  await type(page, 'Enter', '2');
  const before = (await spokenLog(page)).length;
  await type(page, '1', 'x', 'Backspace');
  assert.deepEqual((await spokenLog(page)).slice(before), ['Törölve, maradt: 1']);
  await type(page, 'x');
  await page.keyboard.press('Enter');
  const end = await waitEnded(page);
  assert.equal(end.exitStatus, 106);
  const sentence = await page.evaluate(() => ZDoranEndings.explain(106));
  assert.ok(sentence.length > 0);
  assert.deepEqual((await spokenLog(page)).slice(-4), ['Beírva: 1x', 'Runtime error 106 at 97B9:004A!', sentence,
                                                       'A program véget ért, kilépési kód: 106']);
  assert.deepEqual(page.errors, []);
  await closePage(page);
});

test('Másolás copies the words on the screen, as zdoran-headless --text writes them, and says so', async () => {
  const keys = path.join(workDir, 'circle.keys');
  const text = path.join(workDir, 'circle.txt');
  fs.writeFileSync(keys, '<Enter>2\n1<Enter>\n');
  const run = spawnSync(runner, ['--keys', keys, '--text', text]);
  assert.equal(run.status, 3);

  const page = await openLoggedPage();
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: shared.server.url });
  await waitIdle(page);
  await type(page, 'Enter', '2', '1', 'Enter');
  const button = page.getByRole('button', { name: 'Másolás' });
  await button.click();
  const done = 'A képernyő szövege a vágólapra került.';
  await page.waitForFunction((sentence) => document.getElementById('notice').textContent === sentence, done);
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), fs.readFileSync(text, 'utf8'));
  assert.equal((await spokenLog(page)).at(-1), done);
  // The click leaves the keyboard with the picture, and gives the program no key.
  assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
  assert.equal(await page.evaluate(() => ZDoranPage.info.state), 'waiting');
  assert.deepEqual(page.errors, []);
  await closePage(page);
});
