// Solves picked up from LeetCode in the real host window, against a loopback stand-in of the
// GraphQL service: the inbox offers them, a rating records one, a dismissal is for good, a
// restart brings neither back nor asks again too soon.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { startLeetCodeGraphql } from '../web/e2e/mocks/leetcode-graphql.mjs';
import { startSearchService } from '../web/e2e/mocks/search-service.mjs';
import { clickText, goTo, waitForText } from './lib/page.mjs';
import { HostSession } from './lib/webdriver.mjs';
import { closeHost } from './lib/x11.mjs';

const dataDir = join(process.env.XDG_DATA_HOME, 'app.mirevo.tracker');
const storeFile = join(dataDir, 'lc-data.json');
const HOUR = 3_600_000;
const DAY = 24 * HOUR;

let graphql;
let search;
before(async () => {
  mkdirSync(dataDir, { recursive: true });
  graphql = await startLeetCodeGraphql({ port: 18433, host: '127.0.0.1' });
  search = await startSearchService({ port: 18431, host: '127.0.0.1' });
});
after(async () => {
  await graphql?.close();
  await search?.close();
});

// The dashboard's own reads of LeetCode's daily question and plans are no solve checks.
const solveChecks = () => graphql.requests.filter((r) => !/studyPlanV2Detail|activeDailyCodingChallengeQuestion/.test(r.body?.query ?? ''));

const inboxTitles = (host) =>
  host.execute(`return [...document.querySelectorAll('.solve-inbox-title')].map((t) => t.textContent);`);

async function waitForInbox(host, want) {
  await host.waitFor(async () => {
    const got = await inboxTitles(host);
    return JSON.stringify(got) === JSON.stringify(want);
  }, `the inbox to read ${JSON.stringify(want)}`);
}

const buttonIn = (title, label) => `(() => {
  const item = [...document.querySelectorAll('.solve-inbox-item')]
    .find((el) => el.querySelector('.solve-inbox-title').textContent === ${JSON.stringify(title)});
  return item && [...item.querySelectorAll('button')].find((b) => b.textContent.trim() === ${JSON.stringify(label)});
})()`;

async function press(host, title, label) {
  await host.waitFor(() => host.execute(`return !!${buttonIn(title, label)};`), `"${label}" on ${title}`);
  await host.execute(`${buttonIn(title, label)}.click();`);
}

test('a check finds solves, a rating records one, a dismissal and a restart keep them gone', async () => {
  const now = Date.now();
  const stored = () => JSON.parse(readFileSync(storeFile, 'utf8'));
  writeFileSync(
    storeFile,
    JSON.stringify({
      'lc-progress': {
        1: {
          id: 1,
          status: 'reviewing',
          notes: '',
          solvedAt: new Date(now - 5 * DAY).toISOString(),
          nextReviewDate: new Date(now - DAY).toISOString(),
          interval: 3,
          reviewHistory: [{ date: new Date(now - 5 * DAY).toISOString(), rating: 'Medium', nextInterval: 3 }],
        },
      },
      'lc-settings': { geminiApiKey: '', leetcodeUsername: 'ada' },
    }),
  );
  graphql.setSolves('ada', [
    { id: 903, title: 'Two Sum', slug: 'two-sum', at: now - HOUR },
    { id: 902, title: 'Valid Parentheses', slug: 'valid-parentheses', at: now - 2 * HOUR },
    { id: 901, title: 'Add Two Integers', slug: 'add-two-integers', at: now - 3 * HOUR },
  ]);

  let host = await HostSession.start();
  try {
    // The check at start: two known questions and one the tracker does not know.
    await waitForInbox(host, ['1. Two Sum', '20. Valid Parentheses', 'Add Two Integers']);
    await waitForText(host, 'Solved on LeetCode, 1 hour ago');
    await press(host, '1. Two Sum', 'Easy');
    await waitForInbox(host, ['20. Valid Parentheses', 'Add Two Integers']);
    await press(host, '20. Valid Parentheses', 'Dismiss');
    await waitForInbox(host, ['Add Two Integers']);
  } finally {
    await closeHost(host);
  }

  const review = stored()['lc-progress']['1'];
  assert.deepEqual(review.reviewHistory.map((e) => e.rating), ['Medium', 'Easy']);
  assert.equal(review.interval, 8, 'the ladder after 3 days rated Easy');
  assert.equal(stored()['lc-progress']['20'], undefined, 'a dismissal records nothing');
  const checks = solveChecks();
  assert.equal(checks.length, 1, 'one check at start');
  assert.equal(checks[0].referer, 'http://127.0.0.1:18434', 'the host adds the site as Referer');
  assert.deepEqual(checks[0].body.variables, { username: 'ada', limit: 20 });

  host = await HostSession.start();
  try {
    await goTo(host, '/leetcode/tracker/settings/');
    await waitForText(host, 'Last checked');
    await goTo(host, '/leetcode/tracker/');
    await waitForInbox(host, ['Add Two Integers']);
    assert.equal(solveChecks().length, 1, 'no check sooner than 5 minutes after the last');

    await goTo(host, '/leetcode/tracker/settings/');
    await host.waitFor(
      () => host.execute(`return document.querySelector('input[aria-label="LeetCode username"]').value === 'ada' && !document.querySelector('.settings-leetcode-check').disabled;`),
      'the stored name in the field',
    );
    await clickText(host, 'button', 'Check now');
    await host.waitFor(async () => solveChecks().length === 2, 'the check asked for');
    await waitForText(host, '1 waiting on the dashboard');

    await goTo(host, '/leetcode/tracker/');
    await waitForInbox(host, ['Add Two Integers']);
    // The unknown one is added through the search service, then rated as a first solve.
    await press(host, 'Add Two Integers', 'Add and mark solved');
    await waitForInbox(host, ['2235. Add Two Integers']);
    await press(host, '2235. Add Two Integers', 'Hard');
    await host.waitFor(async () => (await inboxTitles(host)).length === 0, 'the inbox to empty');
  } finally {
    await closeHost(host);
  }
  assert.equal(solveChecks().length, 2, 'the start check and the one "Check now" made');
  const last = stored();
  assert.deepEqual(last['lc-custom-questions'].map((q) => q.slug), ['add-two-integers']);
  assert.equal(last['lc-progress']['2235'].interval, 1, 'a first solve rated Hard comes back tomorrow');
});

test('an unknown user is told in Settings and the dashboard still works', async () => {
  writeFileSync(storeFile, JSON.stringify({ 'lc-settings': { geminiApiKey: '', leetcodeUsername: 'nobody-here' } }));
  const host = await HostSession.start();
  try {
    await goTo(host, '/leetcode/tracker/settings/');
    await waitForText(host, 'LeetCode knows no user by that name.');
    await goTo(host, '/leetcode/tracker/');
    await waitForText(host, 'Start tracking your progress');
    assert.deepEqual(await inboxTitles(host), []);
  } finally {
    await closeHost(host);
  }
});
