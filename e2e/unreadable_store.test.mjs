// An unreadable store file with backups beside it, in the real window: the notice names the
// file kept aside and offers the backups, and its link lands on Settings' "Your data", where
// they are listed for "Restore".
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { waitForReady, waitForText } from './lib/page.mjs';
import { HostSession } from './lib/webdriver.mjs';
import { closeHost } from './lib/x11.mjs';

const dataDir = join(process.env.XDG_DATA_HOME, 'app.mirevo.tracker');
const backups = join(dataDir, 'backups');

test('the notice for an unreadable store names the file kept aside and leads to the backups', async () => {
  rmSync(dataDir, { recursive: true, force: true });
  mkdirSync(backups, { recursive: true });
  writeFileSync(join(dataDir, 'lc-data.json'), '{"lc-progress": {"1": ');
  writeFileSync(
    join(backups, 'lc-data-2026-03-01.json'),
    JSON.stringify({ 'lc-progress': { 1: { id: 1, status: 'reviewing', notes: '', reviewHistory: [] } } }),
  );
  const host = await HostSession.start();
  try {
    const notice = await host.waitFor(
      () => host.execute(`return document.querySelector('[data-notice=unreadable]')?.innerText ?? null;`),
      'the unreadable-file notice',
    );
    const kept = readdirSync(dataDir).find((name) => name.startsWith('lc-data.json.unreadable-'));
    assert.ok(kept, 'the file was kept aside');
    assert.ok(notice.includes(`Nothing was deleted: the file was kept aside as ${join(dataDir, kept)}.`), notice);
    assert.ok(notice.includes(`Earlier backups are in ${backups}.`), notice);

    await host.execute(`
      const link = [...document.querySelectorAll('[data-notice=unreadable] a')].find((a) => a.textContent === 'Restore a backup');
      link.click();`);
    await host.waitFor(async () => (await host.url()).endsWith('/leetcode/tracker/settings/#settings-data-title'), 'Settings');
    await waitForReady(host);
    await waitForText(host, '2026-03-01');
    // The page lands on the section, not at its top.
    await host.waitFor(
      () =>
        host.execute(`
          const box = document.getElementById('settings-data-title').getBoundingClientRect();
          return box.top >= 0 && box.bottom <= innerHeight && scrollY > 0;`),
      '"Your data" in view',
    );
    assert.ok(
      await host.execute(`return [...document.querySelectorAll('.settings-data-backup button')].some((b) => b.textContent === 'Restore');`),
      'the backup is offered for restore',
    );
  } finally {
    await closeHost(host);
  }
});
