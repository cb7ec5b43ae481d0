// The dashboard in Chromium against the test export, with tracker values seeded into local
// storage.
import { expect, test, type Page } from '@playwright/test';
import { rowIds, rowMarks, rowTexts, rowsIn } from './fixtures/questionRows';
import { openRoute } from './fixtures/openRoute';
import { markDocument, stillSameDocument } from './fixtures/sameDocument';
import { seedStorage } from './fixtures/seedStorage';
import { SEVEN_SOLVES_LATEST_FIRST, mixedProgress, sevenSolves } from './fixtures/trackerSeed';

const DASHBOARD = '/leetcode/tracker/';

async function counters(page: Page): Promise<string[]> {
  return page
    .locator('.dashboard-counter')
    .evaluateAll((tiles) => tiles.map((t) => `${t.querySelector('.dashboard-counter-label')?.textContent} ${t.querySelector('.dashboard-counter-value')?.textContent}`));
}

async function expectCounters(page: Page, solved: number, due: number): Promise<void> {
  await expect.poll(() => counters(page)).toEqual([`Solved ${solved}`, `Due Today ${due}`, 'Total 149']);
}

const dueRegion = (page: Page) => page.getByRole('region', { name: 'Due Today' });
const recentRegion = (page: Page) => page.getByRole('region', { name: 'Recently Solved' });

test('the first paint in the route document is the dashboard for an empty map', async ({ request }) => {
  const html = await (await request.get(DASHBOARD)).text();
  for (const text of ['Your LeetCode memory trainer', '>0</div><div class="dashboard-counter-label">Solved', '>149</div>', 'Start tracking your progress']) {
    expect(html).toContain(text);
  }
  expect(html).not.toContain('All caught up!');
});

test('with nothing stored only the start card follows the counters, and it leads to the list', async ({ page }) => {
  await seedStorage(page, {});
  await openRoute(page, DASHBOARD);
  await expectCounters(page, 0, 0);
  await expect(page.getByText('Start tracking your progress')).toBeVisible();
  await expect(page.getByText("Browse questions, mark them solved, and we'll remind you when to review.")).toBeVisible();
  await expect(page.getByText('All caught up!')).toHaveCount(0);
  await expect(dueRegion(page)).toHaveCount(0);
  await expect(recentRegion(page)).toHaveCount(0);

  await markDocument(page);
  await page.getByRole('link', { name: 'Browse Questions' }).click();
  await expect(page).toHaveURL(/\/leetcode\/tracker\/questions\/$/);
  await expect(page.getByText('149 of 149 questions')).toBeVisible();
  expect(await stillSameDocument(page)).toBe(true);
});

test('one solve a moment ago with interval 3: all caught up, and the row counts down 3 days', async ({ page }) => {
  const now = Date.now();
  await seedStorage(page, { 'lc-progress': { '1': mixedProgress(now)['1'] } });
  await page.goto(DASHBOARD);
  await expectCounters(page, 1, 0);
  await expect(page.getByText('All caught up!')).toBeVisible();
  await expect(page.getByText('No reviews due today.')).toBeVisible();
  await expect(dueRegion(page)).toHaveCount(0);
  await expect(page.getByText('Start tracking your progress')).toHaveCount(0);
  expect(await rowTexts(rowsIn(recentRegion(page)))).toEqual([
    { mark: '✓', id: '1.', title: 'Two Sum', difficulty: 'Easy', topics: ['Array', 'Hash Table'], due: 'in 3d', href: '/leetcode/tracker/questions/detail/?id=1' },
  ]);
});

test('a passed review date is due; custom, "solved" and notes-only records are not listed', async ({ page }) => {
  await seedStorage(page, { 'lc-progress': mixedProgress(Date.now()) });
  await page.goto(DASHBOARD);
  // 1, 217, the "solved" 20 and the custom 1929 count as solved; only 217 is due.
  await expectCounters(page, 4, 1);
  await expect(dueRegion(page).getByText('1', { exact: true })).toBeVisible();
  expect(await rowMarks(rowsIn(dueRegion(page)))).toEqual(['● 217 Due']);
  expect(await rowMarks(rowsIn(recentRegion(page)))).toEqual(['✓ 1 in 3d', '● 217 Due', '✓ 20']);
  await expect(page.getByText('All caught up!')).toHaveCount(0);
  await expect(page.getByText('Start tracking your progress')).toHaveCount(0);
});

test('seven first solves: the five latest, latest first', async ({ page }) => {
  await seedStorage(page, { 'lc-progress': sevenSolves(Date.now()) });
  await page.goto(DASHBOARD);
  await expectCounters(page, 7, 0);
  await expect.poll(() => rowIds(rowsIn(recentRegion(page)))).toEqual(SEVEN_SOLVES_LATEST_FIRST.slice(0, 5));
});

test('a row moves to the detail page inside the document', async ({ page }) => {
  await seedStorage(page, { 'lc-progress': mixedProgress(Date.now()) });
  await page.goto(DASHBOARD);
  const row = rowsIn(dueRegion(page)).first();
  await expect(row).toContainText('Contains Duplicate');
  await markDocument(page);
  await row.click();
  await expect(page).toHaveURL(/\/leetcode\/tracker\/questions\/detail\/\?id=217$/);
  await expect(page.getByRole('heading', { level: 1 })).toHaveText('Contains Duplicate');
  expect(await stillSameDocument(page)).toBe(true);
});
