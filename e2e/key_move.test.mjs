// The AI key's move from an old store file into the keyring, in the real window, with a
// keyring that fails and then works: while it fails the key stays in the file, still in use,
// and Settings says so; once the keyring answers the key moves and the file no longer holds it.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { keyringPid } from './lib/keyring.mjs';
import { goTo, reload, waitForReady, waitForText } from './lib/page.mjs';
import { HostSession } from './lib/webdriver.mjs';
import { closeHost } from './lib/x11.mjs';

const dataDir = join(process.env.XDG_DATA_HOME, 'app.mirevo.tracker');
const storeFile = join(dataDir, 'lc-data.json');
const KEY = 'AIza-from-an-old-file';
const WAITS = 'Your key is still in your data file: it moves into the system keyring once the keyring works.';
const storedSettings = () => JSON.parse(readFileSync(storeFile, 'utf8'))['lc-settings'];
const notice = (host) =>
  host.execute(`return [...document.querySelectorAll('.settings-key-notice p')].map((p) => p.textContent);`);
const field = (host) => host.execute(`return document.querySelector('input[aria-label="Gemini API Key"]').value;`);

test('a key in an old store file stays there while the keyring fails, and moves once it works', async () => {
  mkdirSync(dataDir, { recursive: true });
  writeFileSync(storeFile, JSON.stringify({ 'lc-settings': { geminiApiKey: KEY, reminderTime: '08:30' } }));
  const keyring = keyringPid();
  // Stopped before the host starts, so no page can move the key before the keyring fails.
  process.kill(keyring, 'SIGSTOP');
  let host;
  try {
    host = await HostSession.start();
    await goTo(host, '/leetcode/tracker/settings/');
    const said = await host.waitFor(async () => {
      const lines = await notice(host);
      return lines.length > 0 && lines;
    }, 'the notice that the key could not move');
    assert.deepEqual(said, [
      WAITS,
      'Could not save the AI key in the system keyring: the keyring did not answer within 5 seconds; make sure it is running and unlocked',
    ]);
    // Nothing lost: the key is in the field and still in the file, with the record's other choices.
    assert.equal(await field(host), KEY);
    assert.deepEqual(storedSettings(), { geminiApiKey: KEY, reminderTime: '08:30' });
    await waitForText(host, '• Your key is stored in your data file until the system keyring takes it');
  } finally {
    process.kill(keyring, 'SIGCONT');
  }
  try {
    await reload(host);
    await waitForReady(host);
    await host.waitFor(async () => (await field(host)) === KEY, 'the key in the field');
    await host.waitFor(() => storedSettings().geminiApiKey === '', 'the key gone from the file');
    assert.deepEqual(await notice(host), []);
    assert.ok(!readFileSync(storeFile, 'utf8').includes(KEY), 'the file holds the key nowhere');
    assert.equal(storedSettings().reminderTime, '08:30');
    await waitForText(host, "• Your key is stored in your system's keyring");
    assert.equal(await host.execute(`return window.__MIREVO__.invoke('get_ai_key', {});`), KEY);
    await host.execute(`return window.__MIREVO__.invoke('set_ai_key', { key: '' });`);
  } finally {
    await closeHost(host);
  }
});
