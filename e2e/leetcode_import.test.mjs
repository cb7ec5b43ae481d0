// "Import history..." in the real host window, against a loopback stand-in of LeetCode's
// GraphQL service as a signed-in user sees it. The session is pasted ("Paste a session..."),
// checked by the host and kept in the keyring; the page asks through the host's proxy, which
// adds it. 340 problems with the progress bar, the preview, the write and a restart; "Undo
// import"; cancelling in the middle; an expired session.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { solvedHistory, startLeetCodeHistory } from '../web/e2e/mocks/leetcode-history.mjs';
import { goTo, waitForText } from './lib/page.mjs';
import { clearSecret } from './lib/keyring_entry.mjs';
import { HostSession } from './lib/webdriver.mjs';
import { closeHost } from './lib/x11.mjs';

const dataDir = join(process.env.XDG_DATA_HOME, 'app.mirevo.tracker');
const storeFile = join(dataDir, 'lc-data.json');
const backups = join(dataDir, 'backups');

const TRACKED = {
  id: 1,
  status: 'reviewing',
  notes: 'my own',
  solvedAt: '2025-01-01T09:00:00.000Z',
  nextReviewDate: '2099-01-01T09:00:00.000Z',
  interval: 3,
  reviewHistory: [{ date: '2025-01-01T09:00:00.000Z', rating: 'Medium', nextInterval: 3 }],
};

let service;
before(async () => {
  service = await startLeetCodeHistory({ port: 18433 });
});
after(async () => {
  await service?.close();
});

// The solve checker has just checked, so its own requests stay out of the way. Each test signs
// in afresh: a session kept in the keyring by the one before would skip "Paste a session...".
function freshStore() {
  clearSecret('app.mirevo.tracker', 'leetcodeSession');
  rmSync(dataDir, { recursive: true, force: true });
  mkdirSync(dataDir, { recursive: true });
  const now = Date.now();
  const seed = {
    'lc-progress': { 1: TRACKED },
    'lc-settings': { geminiApiKey: '' },
    'lc-solve-inbox': { username: 'signed-in account', items: [], seen: [], lastCheckAt: now, lastAttemptAt: now, failures: 0, lastError: null },
  };
  writeFileSync(storeFile, JSON.stringify(seed, null, 2));
  return readFileSync(storeFile, 'utf8');
}

const stored = () => JSON.parse(readFileSync(storeFile, 'utf8'));
// What the tracker holds: the host may write the file again in its own member order, with its
// change-time bookkeeping beside the values.
const held = (text) => {
  const { 'lc-changed': times, ...values } = JSON.parse(text);
  return values;
};
const keptBeforeImport = () => (existsSync(backups) ? readdirSync(backups).filter((n) => n.includes('-before-import-')) : []);

const sectionButton = (label) =>
  `[...document.querySelectorAll('section.leetcode-account button')].find((b) => b.textContent.trim() === ${JSON.stringify(label)})`;

async function press(host, label, ms = 10_000) {
  await host.waitFor(() => host.execute(`const b = ${sectionButton(label)}; return !!b && !b.disabled;`), `"${label}"`, ms);
  await host.execute(`${sectionButton(label)}.click();`);
}

async function type(host, label, value) {
  await host.execute(`
    const field = document.querySelector('input[aria-label=${JSON.stringify(label)}]');
    field.value = ${JSON.stringify(value)};
    field.dispatchEvent(new Event('input', { bubbles: true }));`);
}

async function signIn(host, user) {
  const session = service.issue(user);
  await goTo(host, '/leetcode/tracker/settings/');
  await press(host, 'Paste a session...');
  await type(host, 'LEETCODE_SESSION', session.LEETCODE_SESSION);
  await type(host, 'csrftoken', session.csrftoken);
  await press(host, 'Keep session');
  await waitForText(host, `Signed in to LeetCode as ${user}.`);
  // The page never held the values after handing them over, and the store file holds none.
  assert.ok(!readFileSync(storeFile, 'utf8').includes(session.LEETCODE_SESSION));
  return session;
}

const sectionText = (host) => host.execute(`return document.querySelector('section.leetcode-account').innerText;`);

test('340 problems: progress, preview, one write after a backup, and a restart shows them', async () => {
  const before = freshStore();
  service.setFault(null);
  service.setHistory(solvedHistory(340));
  let host = await HostSession.start();
  try {
    const session = await signIn(host, 'ada');
    await press(host, 'Import history...');
    await host.waitFor(async () => /Reading [1-9]\d* of 340 problems/.test(await sectionText(host)), 'the progress bar under way', 30_000);
    assert.equal(await host.execute(`return document.querySelector('progress.leetcode-import-progress').max;`), 340);
    // 340 problems and 7 pages of the list at two requests a second.
    await waitForText(host, '339 questions will be added: 4 from the catalogue, 335 as new custom questions.', 300_000);
    await waitForText(host, 'Two Sum: already tracked; its record is kept as it is');
    assert.equal(readFileSync(storeFile, 'utf8'), before, 'nothing written before "Import"');
    // Every request the service saw carried the session the host added, and no other page set it.
    const asked = service.requests.filter((r) => /userProgressQuestionList|questionSubmissionList/.test(r.body?.query ?? ''));
    assert.ok(asked.length >= 347);
    assert.ok(asked.every((r) => r.cookie?.includes(`LEETCODE_SESSION=${session.LEETCODE_SESSION}`) && r.csrf === session.csrftoken));
    // The page starts one request every 500 ms; their arrival here jitters with the load of the
    // machine, so the pace is judged over five requests, which start 2 s apart at the least.
    const spans = asked.slice(4).map((r, i) => r.at - asked[i].at);
    assert.ok(spans.every((span) => span >= 1500), `two requests a second at most (shortest span of five: ${Math.min(...spans)} ms)`);

    await press(host, 'Import 339 questions');
    await waitForText(host, 'Imported 339 questions from LeetCode.', 30_000);
  } finally {
    await closeHost(host);
  }
  const written = stored();
  assert.equal(Object.keys(written['lc-progress']).length, 340);
  assert.deepEqual(written['lc-progress']['1'], TRACKED);
  assert.equal(written['lc-custom-questions'].length, 335);
  assert.ok(written['lc-progress']['20'].reviewHistory.every((e) => e.imported === true));
  const kept = keptBeforeImport();
  assert.equal(kept.length, 1);
  assert.deepEqual(JSON.parse(readFileSync(join(backups, kept[0]), 'utf8')), JSON.parse(before));

  host = await HostSession.start();
  try {
    await goTo(host, '/leetcode/tracker/questions/');
    await waitForText(host, '484 of 484 questions');
    await goTo(host, '/leetcode/tracker/settings/');
    await waitForText(host, 'before an import');
    // A new window offers no undo of an import made in another.
    assert.equal(await host.execute(`return !!${sectionButton('Undo import')};`), false);
  } finally {
    await closeHost(host);
  }
});

test('"Undo import" restores the file as it was before', async () => {
  const before = freshStore();
  service.setFault(null);
  service.setHistory(solvedHistory(12));
  const host = await HostSession.start();
  try {
    await signIn(host, 'ada');
    await press(host, 'Import history...');
    await press(host, 'Import 11 questions', 60_000);
    await waitForText(host, 'Imported 11 questions from LeetCode.', 30_000);
    assert.equal(Object.keys(stored()['lc-progress']).length, 12);
    await goTo(host, '/leetcode/tracker/');
    await goTo(host, '/leetcode/tracker/settings/');
    await press(host, 'Undo import');
    await waitForText(host, 'The import was undone.');
  } finally {
    await closeHost(host);
  }
  assert.deepEqual(held(readFileSync(storeFile, 'utf8')), JSON.parse(before));
});

test('cancelling in the middle writes nothing', async () => {
  const before = freshStore();
  service.setFault(null);
  service.setHistory(solvedHistory(40));
  const host = await HostSession.start();
  try {
    await signIn(host, 'ada');
    await press(host, 'Import history...');
    await host.waitFor(async () => /Reading [3-9] of 40 problems/.test(await sectionText(host)), 'the read under way', 30_000);
    await press(host, 'Cancel');
    await waitForText(host, 'Import cancelled. Nothing was written.');
    const history = () => service.requests.filter((r) => /userProgressQuestionList|questionSubmissionList/.test(r.body?.query ?? '')).length;
    const asked = history();
    await new Promise((resolve) => setTimeout(resolve, 2000));
    assert.ok(history() <= asked + 1, 'the read stops');
  } finally {
    await closeHost(host);
  }
  assert.deepEqual(held(readFileSync(storeFile, 'utf8')), JSON.parse(before));
  assert.deepEqual(keptBeforeImport(), []);
});

test('an expired session shows its text, is removed, and nothing is written', async () => {
  const before = freshStore();
  service.setHistory(solvedHistory(6));
  const host = await HostSession.start();
  try {
    await signIn(host, 'ada');
    service.setFault('expired', { after: 2, match: 'questionSubmissionList' });
    await press(host, 'Import history...');
    await waitForText(host, 'Your LeetCode sign-in has expired. Sign in again.', 30_000);
    await host.waitFor(() => host.execute(`return !!${sectionButton('Sign in to LeetCode...')};`), 'sign-in offered again');
    // The host no longer holds a session: a new page finds none.
    await goTo(host, '/leetcode/tracker/');
    await goTo(host, '/leetcode/tracker/settings/');
    await host.waitFor(() => host.execute(`return !!${sectionButton('Sign in to LeetCode...')};`), 'no session after reopening');
  } finally {
    service.setFault(null);
    await closeHost(host);
  }
  assert.deepEqual(held(readFileSync(storeFile, 'utf8')), JSON.parse(before));
});
