// The dashboard's charts in Chromium against the test export: forecast, past year with the
// streak, coverage by category, their text equivalents and an accessibility check.
import { expect, test } from '@playwright/test';
import { axeViolations } from './fixtures/axe';
import { seedStorage } from './fixtures/seedStorage';

const DASHBOARD = '/leetcode/tracker/';
const DAY = 86_400_000;

function record(id: number, next: number, history: number[]) {
  return {
    id,
    status: 'reviewing',
    notes: '',
    solvedAt: new Date(history[0]!).toISOString(),
    nextReviewDate: new Date(next).toISOString(),
    interval: 3,
    reviewHistory: history.map((t) => ({ date: new Date(t).toISOString(), rating: 'Medium', nextInterval: 3 })),
  };
}

test('with nothing tracked there are no charts', async ({ page }) => {
  await seedStorage(page, {});
  await page.goto(DASHBOARD);
  await expect(page.getByText('Start tracking your progress')).toBeVisible();
  await expect(page.getByRole('region', { name: 'Reviews at a glance' })).toHaveCount(0);
});

test('forecast, past year and coverage from the progress map, with text equivalents', async ({ page }) => {
  // Midday, so "n days ahead" stays on the same local day whatever the hour of the run.
  const noon = new Date();
  noon.setHours(12, 0, 0, 0);
  const now = noon.getTime();
  const progress: Record<string, unknown> = {
    // Two Sum and Valid Anagram (Arrays & Hashing), reviewed on the last three days.
    '1': record(1, now + 2 * DAY, [now - 2 * DAY, now - DAY, now]),
    '242': record(242, now - DAY, [now - 2 * DAY]),
  };
  // Six custom questions due in four days: that day stands out.
  for (let i = 0; i < 6; i++) progress[String(5000 + i)] = record(5000 + i, now + 4 * DAY, [now - 40 * DAY]);
  await seedStorage(page, { 'lc-progress': progress });
  await page.goto(DASHBOARD);

  const charts = page.getByRole('region', { name: 'Reviews at a glance' });
  await expect(charts.getByRole('img')).toHaveCount(3);

  const forecast = charts.getByRole('img', { name: /Next 14 days/ });
  await expect(forecast).toHaveAccessibleName(/^Next 14 days 8 reviews, about 210 minutes, due in the next 14 days; busiest /);
  expect(await forecast.locator('.chart-value').allTextContents()).toEqual(['1', '1', '6']);
  await expect(forecast.locator('.chart-bar-busy')).toHaveCount(1);
  await expect(forecast.locator('.chart-value-busy')).toHaveText('6');
  const rows = await charts.locator('table').first().locator('tbody tr').evaluateAll((trs) => trs.map((tr) => tr.querySelector('td')?.textContent));
  expect(rows).toEqual(['1', '0', '1', '0', '6', '0', '0', '0', '0', '0', '0', '0', '0', '0']);

  const calendar = charts.getByRole('img', { name: /Past year/ });
  await expect(calendar).toHaveAccessibleName(/^Past year 10 reviews on 4 days in the past year; the most, 6, on /);
  await expect(charts.getByText('3 days streak')).toBeVisible();
  // A path per shade, a cell outline per day: 1 review and 2 are shades 1 and 2 of 4 next to 6.
  const cells = await calendar
    .locator('path')
    .evaluateAll((paths): Record<string, number> => Object.fromEntries(paths.map((p) => [p.getAttribute('class'), (p.getAttribute('d') ?? '').split('M').length - 1])));
  expect(Object.values(cells).reduce((a, b) => a + b, 0)).toBeGreaterThanOrEqual(365);
  expect(cells).toMatchObject({ 'chart-cell-1': 2, 'chart-cell-2': 1, 'chart-cell-4': 1 });
  expect(cells['chart-cell-3']).toBeUndefined();

  const coverage = charts.getByRole('img', { name: /Coverage by category/ });
  await expect(coverage).toHaveAccessibleName('Coverage by category 2 of 149 catalogue questions solved.');
  await expect(coverage.locator('.chart-label')).toHaveCount(18);
  const coverageTable = charts.locator('table').nth(1);
  await expect(coverageTable.locator('tbody tr').first()).toHaveText(/^Arrays & Hashing\s*2\s*9$/);

  const violations = await axeViolations(page, {}, '.dashboard-charts');
  expect(violations.map((v) => v.id)).toEqual([]);
});
