// The dark panel scheme in the real window: chosen in Settings, it is written to the store
// file, darkens the panels on screen at once, and holds across a reload and a restart.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { before, test } from 'node:test';
import { promisify } from 'node:util';

import { clickText, goTo, reload, waitForReady } from './lib/page.mjs';
import { HostSession } from './lib/webdriver.mjs';
import { closeHost, waitForWindow } from './lib/x11.mjs';

const run = promisify(execFile);
const dataDir = join(process.env.XDG_DATA_HOME, 'app.mirevo.tracker');
const storeFile = join(dataDir, 'lc-data.json');

before(() => {
  mkdirSync(dataDir, { recursive: true });
  writeFileSync(storeFile, JSON.stringify({ 'lc-settings': { geminiApiKey: '' } }));
});

/** Mean brightness (0 to 1) of a strip inside the first glass panel, as the window shows it. */
async function panelBrightness(host) {
  const box = await host.execute(`
    await document.fonts.ready;
    const r = document.querySelector('.glass').getBoundingClientRect();
    return { x: Math.round(r.left) + 6, y: Math.round(r.top) + 3, width: Math.round(r.width) - 12, height: 6 };`);
  const png = Buffer.from(await host.cmd('GET', '/screenshot'), 'base64');
  const child = run('convert', ['png:-', '-crop', `${box.width}x${box.height}+${box.x}+${box.y}`, '+repage', '-colorspace', 'Gray', '-format', '%[fx:mean]', 'info:']);
  child.child.stdin.end(png);
  return Number((await child).stdout.trim());
}

const rootIsDark = (host) => host.execute(`return document.documentElement.classList.contains('dark');`);

async function waitForPanels(host, dark) {
  await host.waitFor(async () => {
    if ((await rootIsDark(host)) !== dark) return false;
    const shade = await panelBrightness(host);
    // The light panels show a mid grey (about 0.73), the dark ones nearly black.
    return dark ? shade < 0.15 : shade > 0.6;
  }, `${dark ? 'dark' : 'light'} panels on screen`, 10000);
}

test('choosing Dark in Settings darkens the panels at once and holds after a reload and a restart', async () => {
  let host = await HostSession.start();
  try {
    await waitForWindow(host);
    await goTo(host, '/leetcode/tracker/settings/');
    await waitForPanels(host, false);
    await clickText(host, '[role=radiogroup][aria-label=Panels] [role=radio]', 'Dark');
    await waitForPanels(host, true);
    await host.waitFor(() => JSON.parse(readFileSync(storeFile, 'utf8'))['lc-settings']?.panels === 'dark', 'the choice in the store file');
    assert.equal(JSON.parse(readFileSync(storeFile, 'utf8'))['lc-settings'].geminiApiKey, '');

    await reload(host);
    assert.equal(await rootIsDark(host), true);
    await waitForPanels(host, true);
  } finally {
    await closeHost(host);
  }

  host = await HostSession.start();
  try {
    await waitForWindow(host);
    await waitForReady(host);
    // The window opens on the dashboard, dark from its head script on.
    assert.match(await host.url(), /\/leetcode\/tracker\/$/);
    await waitForPanels(host, true);
    await goTo(host, '/leetcode/tracker/settings/');
    await host.waitFor(
      () => host.execute(`return document.querySelector('[role=radiogroup][aria-label=Panels] [aria-checked=true]')?.textContent;`).then((t) => t === 'Dark'),
      '"Dark" shown as chosen',
    );
  } finally {
    await closeHost(host);
  }
});
