// Time spent and the other-tools files in the real host window: a timed review reaches the
// store file and survives a restart; both exports go through the host's save dialog and read
// back; another tracker's CSV comes in through its open dialog, after a backup.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { test } from 'node:test';

import { answerFileDialog } from './lib/file_dialog.mjs';
import { clickText, goTo, waitForText } from './lib/page.mjs';
import { HostSession } from './lib/webdriver.mjs';
import { closeHost } from './lib/x11.mjs';

const dataDir = join(process.env.XDG_DATA_HOME, 'app.mirevo.tracker');
const storeFile = join(dataDir, 'lc-data.json');
const backups = join(dataDir, 'backups');

const historyOf = (id) => JSON.parse(readFileSync(storeFile, 'utf8'))['lc-progress']?.[id]?.reviewHistory ?? [];

function freshData(values) {
  rmSync(dataDir, { recursive: true, force: true });
  mkdirSync(dataDir, { recursive: true });
  writeFileSync(storeFile, JSON.stringify(values));
}

const TIMED = {
  'lc-progress': {
    217: {
      id: 217,
      status: 'reviewing',
      notes: 'set size',
      solvedAt: '2026-03-01T09:00:00.000Z',
      nextReviewDate: '2026-03-04T09:00:00.000Z',
      interval: 3,
      reviewHistory: [
        { date: '2026-03-01T09:00:00.000Z', rating: 'Medium', nextInterval: 3, duration: 1500 },
        { date: '2026-03-04T09:00:00.000Z', rating: 'Hard', nextInterval: 1 },
      ],
    },
  },
  'lc-settings': { geminiApiKey: '' },
};

test('a timed review reaches the store file and is still there after a restart', async () => {
  freshData({ 'lc-settings': { geminiApiKey: '' } });
  let host = await HostSession.start();
  try {
    await goTo(host, '/leetcode/tracker/questions/detail/?id=1');
    await clickText(host, 'button', 'Start timer');
    await host.waitFor(() => host.execute(`return !!document.querySelector('.tracker-nav-timer');`), 'the timer in the navigation');
    // Two seconds of solving: the stored time is whole seconds, the field shows at least a minute.
    await sleep(2100);
    await clickText(host, 'button', 'Stop');
    await host.waitFor(() => host.execute(`return document.querySelector('#detail-time-minutes')?.value === '1';`), 'the time field filled');
    await clickText(host, 'button', 'Schedule');
    await host.waitFor(() => existsSync(storeFile) && historyOf(1).length === 1, 'the review in the store file');
    const [entry] = historyOf(1);
    assert.ok(Number.isInteger(entry.duration) && entry.duration >= 2, `a time of whole seconds, got ${entry.duration}`);
  } finally {
    await closeHost(host);
  }
  const saved = historyOf(1)[0].duration;
  host = await HostSession.start();
  try {
    await goTo(host, '/leetcode/tracker/');
    // The question's own time, at least a minute, beside its day in the forecast.
    await host.waitFor(() => host.execute(`return [...document.querySelectorAll('.chart-minutes')].map((t) => t.textContent).join() === '1m';`), 'the minutes in the forecast');
    await waitForText(host, 'Median time over the last 90 days by difficulty: Easy 1 min (1 review)');
  } finally {
    await closeHost(host);
  }
  assert.equal(historyOf(1)[0].duration, saved);
});

for (const [button, name, check] of [
  [
    'Export review log (CSV)',
    'review log.csv',
    (text) =>
      assert.equal(
        text,
        'card_id,review_time,review_rating,review_state,review_duration\n217,1772355600000,3,0,1500000\n217,1772614800000,2,2,0\n',
      ),
  ],
  [
    'Export for Anki (text)',
    'anki notes.txt',
    (text) => {
      const lines = text.trimEnd().split('\n');
      assert.deepEqual(lines.slice(0, 6), ['#separator:tab', '#html:true', '#notetype:Basic', '#columns:GUID\tFront\tBack\tTags', '#guid column:1', '#tags column:4']);
      assert.deepEqual(lines.slice(6).map((line) => line.split('\t')[0]), ['contains-duplicate']);
    },
  ],
]) {
  test(`"${button}" writes through the save dialog and reads back`, async () => {
    freshData(TIMED);
    const target = join(process.env.HOME, name);
    rmSync(target, { force: true });
    const host = await HostSession.start();
    try {
      await goTo(host, '/leetcode/tracker/settings/');
      await clickText(host, 'button', button);
      await answerFileDialog(host, 'Export', target);
      await host.waitFor(() => existsSync(target), 'the exported file');
      await waitForText(host, button.startsWith('Export review') ? 'Review log exported.' : 'Notes for Anki exported.');
      check(readFileSync(target, 'utf8'));
    } finally {
      await closeHost(host);
    }
  });
}

test("another tracker's CSV comes in through the open dialog: a summary, then one write after a backup", async () => {
  freshData(TIMED);
  const csv = join(process.env.HOME, 'other tracker.csv');
  writeFileSync(csv, 'card_id,review_time,review_rating,review_state,review_duration\ntwo-sum,1772355600000,4,0,600000\n217,1772960400000,1,2,0\n');
  const host = await HostSession.start();
  try {
    await goTo(host, '/leetcode/tracker/settings/');
    await clickText(host, 'button', 'Import from another tracker...');
    await answerFileDialog(host, 'Import', csv);
    await waitForText(host, '2 reviews of 2 questions: 1 new, 1 updated, 0 conflicts.');
    assert.deepEqual(Object.keys(JSON.parse(readFileSync(storeFile, 'utf8'))['lc-progress']), ['217'], 'nothing written yet');
    await host.execute(`document.querySelector('.settings-other-tools .settings-data-confirm .settings-action').click();`);
    await host.waitFor(() => historyOf(1).length === 1, 'the import in the store file');
    assert.deepEqual(historyOf(1)[0], { date: '2026-03-01T09:00:00.000Z', rating: 'Easy', nextInterval: 7, duration: 600 });
    assert.deepEqual(historyOf(217).map((e) => e.rating), ['Medium', 'Hard', 'Forgot']);
    assert.ok(readdirSync(backups).some((file) => readFileSync(join(backups, file), 'utf8').includes('set size')), 'a backup made first');
  } finally {
    await closeHost(host);
  }
});
