// The tracker in the real host window with the store file, the keyring and a loopback AI
// service: values come from and go to lc-data.json, the key to the keyring only.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { startAiService } from '../web/e2e/mocks/ai-service.mjs';
import { startSearchService } from '../web/e2e/mocks/search-service.mjs';
import { clickText, goTo, waitForText } from './lib/page.mjs';
import { HostSession } from './lib/webdriver.mjs';
import { closeHost } from './lib/x11.mjs';

const dataDir = join(process.env.XDG_DATA_HOME, 'app.mirevo.tracker');
const storeFile = join(dataDir, 'lc-data.json');
const DAY = 86_400_000;
const iso = (ms) => new Date(ms).toISOString();

let ai;
let search;
before(async () => {
  mkdirSync(dataDir, { recursive: true });
  ai = await startAiService({ port: 18432, host: '127.0.0.1' });
  search = await startSearchService({ port: 18431, host: '127.0.0.1' });
});
after(async () => {
  await ai?.close();
  await search?.close();
});

test('the dashboard and the list read the store file', async () => {
  const now = Date.now();
  const record = (id, solvedAgo, interval) => ({
    id,
    status: 'reviewing',
    solvedAt: iso(now - solvedAgo),
    nextReviewDate: iso(now - solvedAgo + interval * DAY),
    interval,
    notes: '',
    reviewHistory: [],
  });
  writeFileSync(
    storeFile,
    JSON.stringify({
      'lc-progress': { 1: record(1, 5 * DAY, 1), 20: record(20, 60_000, 3) },
      'lc-custom-questions': [
        { id: 9001, title: 'Custom Problem', slug: 'custom-problem', difficulty: 'Easy', topics: ['Array'], category: 'Arrays & Hashing' },
      ],
      'lc-settings': { geminiApiKey: '' },
    }),
  );
  const host = await HostSession.start();
  try {
    const counters = () =>
      host.execute(`return [...document.querySelectorAll('.dashboard-counter')].map((t) => t.innerText.replace(/\\s+/g, ' ').trim());`);
    const want = '2 Solved|1 Due Today|149 Total'; // the total counts the catalogue
    const seen = await host.waitFor(async () => {
      const got = (await counters()).join('|');
      return got === want ? got : Promise.reject(new Error(got));
    }, 'counters from the store');
    assert.equal(seen, want);
    // The charts below the counters, drawn from the same records: one review overdue and one
    // in three days, no review done yet, both solved questions from the catalogue.
    const charts = await host.waitFor(
      () =>
        host.execute(`const s = document.querySelector('.dashboard-charts');
          return s && [s.querySelectorAll('svg[role="img"]').length, [...s.querySelectorAll('.chart-calendar path')].reduce((n, p) => n + p.getAttribute('d').split('M').length - 1, 0),
            ...['forecast', 'calendar', 'coverage'].map((c) => document.getElementById('chart-' + c + '-summary').textContent)];`),
      'the dashboard charts',
    );
    assert.equal(charts[0], 3);
    assert.ok(charts[1] >= 365, `${charts[1]} calendar cells`);
    assert.deepEqual(charts.slice(2), ['2 reviews, about 30 minutes, due in the next 14 days.', 'No reviews in the past year.', '2 of 149 catalogue questions solved.']);
    await goTo(host, '/leetcode/tracker/questions/');
    await waitForText(host, '150 of 150 questions');
    // The custom question is the last row, out of view, where rows skip rendering and so
    // have no inner text: its title is read from the document instead.
    await host.waitFor(
      () => host.execute(`return [...document.querySelectorAll('.question-row-title')].some((t) => t.textContent === 'Custom Problem');`),
      'the custom question among the rows',
    );
  } finally {
    await closeHost(host);
  }
});

test('a solve, notes and the key survive a restart: progress in the store file, the key in the keyring', async () => {
  writeFileSync(storeFile, '{}');
  const key = 'AIza-e2e-secret-key';
  let host = await HostSession.start();
  try {
    await goTo(host, '/leetcode/tracker/questions/detail/?id=3');
    await clickText(host, 'button', 'Mark Solved');
    await clickText(host, '[role=dialog] button', 'Easy');
    await clickText(host, '[role=dialog] button', 'Schedule');
    await waitForText(host, 'Update Recap');

    await host.type('textarea[aria-label="My notes"]', 'two pointers; "quoted" ✓');
    await waitForText(host, 'Saved ✓');

    await goTo(host, '/leetcode/tracker/settings/');
    await host.type('input[aria-label="Gemini API Key"]', `  ${key}  `);
    await clickText(host, 'button', 'Save Key');
    await waitForText(host, '✓ Saved!');
  } finally {
    await closeHost(host);
  }

  const text = readFileSync(storeFile, 'utf8');
  assert.ok(!text.includes(key), 'the key never reaches the store file');
  assert.ok(!text.endsWith('\n') && text.includes('\n  "lc-progress": {\n'), 'pretty-printed, two spaces');
  const stored = JSON.parse(text);
  const solved = stored['lc-progress']['3'];
  assert.equal(solved.notes, 'two pointers; "quoted" ✓');
  assert.equal(solved.interval, 7);
  assert.deepEqual(Object.keys(solved), [...Object.keys(solved)].sort(), 'record members sorted');
  assert.equal(stored['lc-settings'].geminiApiKey, '');

  host = await HostSession.start();
  try {
    await goTo(host, '/leetcode/tracker/settings/');
    await host.waitFor(
      () => host.execute(`return document.querySelector('input[aria-label="Gemini API Key"]').value;`).then((v) => v === key),
      'the key read back from the keyring',
    );
    // The tutor sends it in a header, never in the URL.
    await goTo(host, '/leetcode/tracker/questions/detail/?id=3');
    ai.behave({ mode: 'ok', reply: 'Use <b>two</b> pointers.' });
    await host.type('input[aria-label="Message to the AI assistant"]', 'hint?');
    await clickText(host, 'button', 'Send');
    await waitForText(host, 'Use <b>two</b> pointers.');
    const last = ai.requests.at(-1);
    assert.equal(last.apiKey, key);
    assert.equal(last.query, '');
    assert.equal(last.origin, 'mirevo://localhost');
  } finally {
    await closeHost(host);
  }
});

test('a review with the adaptive scheduler is stored in the store file and read back', async () => {
  const now = Date.now();
  const solvedAt = iso(now - 3 * DAY);
  writeFileSync(
    storeFile,
    JSON.stringify({
      'lc-progress': {
        1: { id: 1, status: 'reviewing', notes: '', solvedAt, nextReviewDate: iso(now - 60_000), interval: 3,
          reviewHistory: [{ date: solvedAt, rating: 'Medium', nextInterval: 3 }] },
      },
      'lc-settings': { geminiApiKey: '', scheduler: 'fsrs' },
    }),
  );
  const forgotButton = `[...document.querySelectorAll('[role=dialog] button')].find((b) => /^Forgot \\d+d$/.test(b.textContent))`;
  let host = await HostSession.start();
  let offered;
  try {
    await goTo(host, '/leetcode/tracker/questions/detail/?id=1');
    await clickText(host, 'button', 'Update Recap');
    offered = await host.waitFor(async () => {
      const text = await host.execute(`return ${forgotButton}?.textContent ?? null;`);
      return text ?? Promise.reject(new Error('no "Forgot" button'));
    }, 'the four ratings with their intervals');
    await host.execute(`${forgotButton}.click();`);
    await clickText(host, '[role=dialog] button', 'Schedule');
    await waitForText(host, `Forgot · ${offered.replace('Forgot ', '')}`);
  } finally {
    await closeHost(host);
  }
  const days = Number(/^Forgot (\d+)d$/.exec(offered)[1]);
  const stored = JSON.parse(readFileSync(storeFile, 'utf8'));
  const record = stored['lc-progress']['1'];
  assert.equal(record.interval, days);
  assert.deepEqual(record.reviewHistory.map((e) => [e.rating, e.nextInterval]), [['Medium', 3], ['Forgot', days]]);
  assert.deepEqual(Object.keys(record).sort(), ['id', 'interval', 'nextReviewDate', 'notes', 'reviewHistory', 'solvedAt', 'status'],
    'the record keeps its members, nothing added');
  assert.equal(stored['lc-settings'].scheduler, 'fsrs');

  host = await HostSession.start();
  try {
    await goTo(host, '/leetcode/tracker/questions/detail/?id=1');
    await waitForText(host, `Forgot · ${days}d`);
    await waitForText(host, `Next review in ${days} days`);
  } finally {
    await closeHost(host);
  }
});

test('a search the web view may not make goes once through the host proxy, and adds a question', async () => {
  writeFileSync(storeFile, '{}');
  search.behave({ mode: 'ok', cors: false });
  const before = search.requests.length;
  const host = await HostSession.start();
  try {
    await goTo(host, '/leetcode/tracker/add/');
    await host.type('input[aria-label="Search LeetCode problems"]', 'palindrome');
    await waitForText(host, 'Palindrome Number');
    const seen = search.requests.slice(before).filter((r) => r.search === 'palindrome');
    assert.equal(seen.length, 2, 'the web view first, then the host, once');
    assert.equal(seen[1].origin, 'mirevo://localhost', 'the proxy sends the app origin');
    await clickText(host, 'button', 'Add');
    await waitForText(host, '✓ Added');
  } finally {
    await closeHost(host);
  }
  const custom = JSON.parse(readFileSync(storeFile, 'utf8'))['lc-custom-questions'];
  assert.deepEqual(custom.map((q) => [q.id, q.title]), [[9, 'Palindrome Number']]);

  const again = await HostSession.start();
  try {
    await goTo(again, '/leetcode/tracker/questions/detail/?id=9');
    await waitForText(again, 'Palindrome Number');
    await waitForText(again, 'Mark Solved');
  } finally {
    await closeHost(again);
  }
});

test("the search's host fallback: a redirect out of the scope and a body cut off fail the search, and the next one works", async () => {
  writeFileSync(storeFile, '{}');
  const host = await HostSession.start();
  const field = 'input[aria-label="Search LeetCode problems"]';
  const failed = 'Search failed. Try again.';
  const setField = (text) =>
    host.execute(`
      const el = document.querySelector(${JSON.stringify(field)});
      el.value = ${JSON.stringify(text)};
      el.dispatchEvent(new Event('input', { bubbles: true }));`);
  try {
    await goTo(host, '/leetcode/tracker/add/');
    await host.waitFor(() => host.execute(`return !!document.querySelector(${JSON.stringify(field)});`), 'the search field');
    for (const [behaviour, query] of [
      [{ mode: 'redirect', location: 'http://127.0.0.1:9/problems?limit=20&search=x', cors: false }, 'redirected'],
      [{ mode: 'cut', cors: false }, 'cut off'],
    ]) {
      search.behave(behaviour);
      await setField(query);
      // This search's own failure: both of its requests made, nothing running, the text shown.
      await host.waitFor(async () => {
        const asked = search.requests.filter((r) => r.search === query).length;
        const text = await host.execute('return document.body.innerText;');
        return asked === 2 && !text.includes('Searching...') && text.includes(failed);
      }, `the failure of the ${query} search`);
      const last = search.requests.filter((r) => r.search === query).at(-1);
      assert.equal(last.origin, 'mirevo://localhost', 'the second request came through the host');
    }
    search.behave({ mode: 'ok', cors: false });
    await setField('palindrome');
    await waitForText(host, 'Palindrome Number');
    assert.equal(await host.execute(`return document.body.innerText.includes(${JSON.stringify(failed)});`), false);
  } finally {
    await closeHost(host);
  }
});
