// The dark panels in the real window keep no light fills: the review-history pills and the
// store's notice are drawn dark on screen, and their text is readable (the page checks'
// contrast rules, web/e2e/fixtures/inPageChecks.js).
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import { trackerRows } from '../web/e2e/fixtures/pageStates.mjs';
import { clickText, goTo, waitForReady } from './lib/page.mjs';
import { HostSession } from './lib/webdriver.mjs';
import { closeHost, waitForWindow } from './lib/x11.mjs';

const run = promisify(execFile);
const CHECKS = readFileSync(fileURLToPath(new URL('../web/e2e/fixtures/inPageChecks.js', import.meta.url)), 'utf8');
const dataDir = join(process.env.XDG_DATA_HOME, 'app.mirevo.tracker');
const storeFile = join(dataDir, 'lc-data.json');

before(() => {
  mkdirSync(dataDir, { recursive: true });
  const rows = trackerRows(Date.now());
  writeFileSync(storeFile, JSON.stringify({ ...rows, 'lc-settings': { geminiApiKey: '', motion: 'reduced' } }));
});

/** Mean grey level (0 to 1) of each box, inset by 2px, as the window shows it. */
async function shades(host, selector) {
  const boxes = await host.execute(`
    await document.fonts.ready;
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    return [...document.querySelectorAll(${JSON.stringify(selector)})].map((el) => {
      const r = el.getBoundingClientRect();
      return { x: Math.round(r.left) + 2, y: Math.round(r.top) + 2, width: Math.round(r.width) - 4, height: Math.round(r.height) - 4 };
    });`);
  const png = Buffer.from(await host.cmd('GET', '/screenshot'), 'base64');
  const out = [];
  for (const box of boxes) {
    const child = run('convert', ['png:-', '-crop', `${box.width}x${box.height}+${box.x}+${box.y}`, '+repage', '-colorspace', 'Gray', '-format', '%[fx:mean]', 'info:']);
    child.child.stdin.end(png);
    out.push(Number((await child).stdout.trim()));
  }
  return out;
}

/** Texts inside the elements matching `selector` that the contrast rules find short of AA. */
const shortOfAA = (host, selector) =>
  host.execute(`${CHECKS}
    return [...document.querySelectorAll(${JSON.stringify(selector)})].flatMap((el) => __pageChecks.contrast(el));`);

test('dark panels: the review-history pills and the store notice are dark on screen and readable', { timeout: 120_000 }, async () => {
  let host = await HostSession.start();
  try {
    await waitForWindow(host);
    await goTo(host, '/leetcode/tracker/settings/');
    await clickText(host, '[role=radiogroup][aria-label=Panels] [role=radio]', 'Dark');
    await host.waitFor(() => host.execute(`return document.documentElement.classList.contains('dark');`), 'the dark panels');

    await goTo(host, '/leetcode/tracker/questions/detail/?id=217');
    await host.waitFor(() => host.execute(`return document.querySelectorAll('.detail-history-pill').length === 5;`), 'the five history pills');
    const ratings = await host.execute(`return [...document.querySelectorAll('.detail-history-pill')].map((p) => p.textContent);`);
    assert.deepEqual(ratings, ['Medium · 3d', 'Easy · 8d', 'Hard · 1d', 'Forgot · 1d', 'Medium · 16d']);
    // The dark panel shows nearly black (about 0.06); a light pill about 0.9. A loaded machine
    // may take the picture before the scheme's repaint, so the shades are read until they hold.
    let pills = [];
    await host.waitFor(async () => {
      pills = await shades(host, '.detail-history-pill');
      return pills.length === 5 && pills.every((g) => g < 0.3);
    }, 'the pills drawn dark').catch((e) => {
      throw new Error(`${e.message}; pills: ${pills.map((g) => g.toFixed(2)).join(', ')}`);
    });
    assert.deepEqual(await shortOfAA(host, '.detail-history-pill'), []);
  } finally {
    await closeHost(host);
  }

  // An unreadable store file: the notice shows at start. The scheme is a setting inside that
  // file, so the page starts light; the dark scheme is put on as the setting would.
  writeFileSync(storeFile, '{ not json');
  host = await HostSession.start();
  try {
    await waitForWindow(host);
    await waitForReady(host);
    await host.waitFor(() => host.execute(`return !!document.querySelector('.store-notice');`), 'the store notice');
    // The page applies the scheme it read once its settings arrive, which may undo the class
    // put on here; a shade counts only when the class held from before to after it was taken.
    let notice = 1;
    await host.waitFor(async () => {
      await host.execute(`document.documentElement.classList.add('dark');`);
      [notice] = await shades(host, '.store-notice');
      const held = await host.execute(`return document.documentElement.classList.contains('dark');`);
      return held && notice < 0.3;
    }, 'the store notice drawn dark');
    assert.ok(notice < 0.3, `notice drawn dark: ${notice.toFixed(2)}`);
    await host.execute(`document.documentElement.classList.add('dark');`);
    assert.deepEqual(await shortOfAA(host, '.store-notice'), []);
  } finally {
    await closeHost(host);
  }
});
