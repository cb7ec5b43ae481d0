// The adaptive scheduler and interview mode in Chromium: chosen in Settings, used by the
// schedule dialog, stored in the same records the ladder reads.
import { expect, test, type Page } from '@playwright/test';
import { fsrsIntervals } from '../tracker/fsrsScheduler';
import { seedStorage, stored } from './fixtures/seedStorage';

const DETAIL = '/leetcode/tracker/questions/detail/';
const SETTINGS = '/leetcode/tracker/settings/';
const DAY = 86_400_000;

type StoredRecord = { interval: number; nextReviewDate: string; reviewHistory: { date: string; rating: string; nextInterval: number }[] };

/** Two Sum solved three days ago with the ladder's "3d", due now. */
function dueTwoSum(now: number) {
  const solvedAt = new Date(now - 3 * DAY).toISOString();
  return {
    '1': {
      id: 1, status: 'reviewing', notes: '', solvedAt, nextReviewDate: new Date(now - 60_000).toISOString(), interval: 3,
      reviewHistory: [{ date: solvedAt, rating: 'Medium', nextInterval: 3 }],
    },
  };
}

async function record(page: Page): Promise<StoredRecord> {
  return ((await stored(page, 'lc-progress')) as Record<string, StoredRecord>)['1']!;
}

/** The four buttons' intervals as shown, by rating. */
async function shownIntervals(page: Page): Promise<Record<string, number>> {
  const dialog = page.getByRole('dialog');
  const shown: Record<string, number> = {};
  for (const rating of ['Forgot', 'Hard', 'Medium', 'Easy']) {
    const text = await dialog.getByRole('button', { name: new RegExp(`^${rating} \\d+d$`) }).textContent();
    shown[rating] = Number(/(\d+)d$/.exec(text ?? '')?.[1]);
  }
  return shown;
}

test('choose FSRS, review with "Forgot" and "Easy", then switch back to the ladder', async ({ page }) => {
  test.slow(); // six page loads and three reviews
  await seedStorage(page, { 'lc-progress': dueTwoSum(Date.now()) });

  await page.goto(SETTINGS);
  const scheduler = page.getByRole('radiogroup', { name: 'Scheduler' });
  await expect(scheduler.getByRole('radio', { name: /Fixed intervals/ })).toBeChecked();
  await expect(page.getByText('Desired retention')).toBeHidden();
  await scheduler.getByRole('radio', { name: /Adaptive \(FSRS\)/ }).check();
  await expect(page.getByText('Desired retention')).toBeVisible();
  await expect(page.locator('.settings-retention-value')).toHaveText('0.90');
  await expect.poll(() => stored(page, 'lc-settings')).toMatchObject({ scheduler: 'fsrs' });

  // "Forgot": four ratings, each with its interval, the one chosen is stored.
  await page.goto(`${DETAIL}?id=1`);
  await page.getByRole('button', { name: 'Update Recap' }).click();
  const dialog = page.getByRole('dialog');
  const before = await record(page);
  const offered = await shownIntervals(page);
  expect(offered).toEqual(fsrsIntervals(before.reviewHistory as never, 0.9, new Date()));
  await expect(dialog.getByText('Review in:')).toHaveText(`Review in: ${offered.Medium}d`);
  await dialog.getByRole('button', { name: /^Forgot/ }).click();
  await expect(dialog.getByText('Review in:')).toHaveText(`Review in: ${offered.Forgot}d`);
  await dialog.getByRole('button', { name: 'Schedule' }).click();
  await expect(dialog).toBeHidden();
  const forgot = page.locator('.detail-history-pill').last();
  await expect(forgot).toHaveText(`Forgot · ${offered.Forgot}d`);
  await expect(forgot).toHaveCSS('background-color', 'rgb(226, 232, 240)');
  await expect(forgot).toHaveCSS('color', 'rgb(51, 65, 85)');
  const afterForgot = await record(page);
  expect(afterForgot.interval).toBe(offered.Forgot);
  expect(afterForgot.reviewHistory.at(-1)).toMatchObject({ rating: 'Forgot', nextInterval: offered.Forgot });

  // "Easy" right after: the intervals now follow from the lapse.
  await page.getByRole('button', { name: 'Update Recap' }).click();
  const again = await shownIntervals(page);
  expect(again).toEqual(fsrsIntervals(afterForgot.reviewHistory as never, 0.9, new Date()));
  await dialog.getByRole('button', { name: /^Easy/ }).click();
  await expect(dialog.getByText('Review in:')).toHaveText(`Review in: ${again.Easy}d`);
  await dialog.getByRole('button', { name: 'Schedule' }).click();
  await expect(page.locator('.detail-history-pill')).toHaveText(['Medium · 3d', `Forgot · ${offered.Forgot}d`, `Easy · ${again.Easy}d`]);
  await expect(page.locator('.detail-status')).toHaveText(`Next review in ${again.Easy} days`);
  const afterEasy = await record(page);
  expect(afterEasy).toMatchObject({ interval: again.Easy });

  // Back to the ladder: the due date set stays; the next review offers the three ratings.
  await page.goto(SETTINGS);
  await page.getByRole('radio', { name: /Fixed intervals/ }).check();
  await expect(page.getByText('Desired retention')).toBeHidden();
  await expect.poll(() => stored(page, 'lc-settings')).toEqual({ geminiApiKey: '', scheduler: 'fixed' });
  expect((await record(page)).nextReviewDate).toBe(afterEasy.nextReviewDate);

  await page.goto(`${DETAIL}?id=1`);
  await page.getByRole('button', { name: 'Update Recap' }).click();
  await expect(dialog.locator('.detail-rating')).toHaveText(['Hard', 'Medium', 'Easy']);
  await expect(dialog.getByText('Review in:')).toHaveText('Review in: 3d');
  await dialog.getByRole('button', { name: 'Easy' }).click();
  await expect(dialog.getByText('Review in:')).toHaveText('Review in: 7d');
  await dialog.getByRole('button', { name: 'Schedule' }).click();
  await expect(page.locator('.detail-history-pill').last()).toHaveText('Easy · 7d');
  expect(await record(page)).toMatchObject({ interval: 7 });
});

test('desired retention is saved when the slider is let go, and shortens the intervals offered', async ({ page }) => {
  await seedStorage(page, { 'lc-progress': dueTwoSum(Date.now()), 'lc-settings': { geminiApiKey: '', scheduler: 'fsrs' } });
  await page.goto(SETTINGS);
  const slider = page.getByRole('slider', { name: 'Desired retention' });
  await slider.focus();
  for (let i = 0; i < 5; i++) await page.keyboard.press('ArrowRight');
  await expect(page.locator('.settings-retention-value')).toHaveText('0.95');
  await expect.poll(() => stored(page, 'lc-settings')).toEqual({ geminiApiKey: '', scheduler: 'fsrs', desiredRetention: 0.95 });

  await page.goto(`${DETAIL}?id=1`);
  await page.getByRole('button', { name: 'Update Recap' }).click();
  const history = (await record(page)).reviewHistory as never;
  const shown = await shownIntervals(page);
  expect(shown).toEqual(fsrsIntervals(history, 0.95, new Date()));
  expect(shown.Easy).toBeLessThan(fsrsIntervals(history, 0.9, new Date()).Easy);
});

test('interview mode hides a due question\'s details until its review is recorded', async ({ page }) => {
  await seedStorage(page, { 'lc-progress': dueTwoSum(Date.now()) });
  await page.goto(SETTINGS);
  await page.getByRole('checkbox', { name: /Hide details of due questions/ }).check();
  await expect.poll(() => stored(page, 'lc-settings')).toMatchObject({ interviewMode: true });

  await page.goto('/leetcode/tracker/');
  const row = page.locator('.dashboard-section').first().locator('.question-row');
  await expect(row).toContainText('Two Sum');
  await expect(row).toContainText('Details hidden until reviewed');
  await expect(row.locator('.difficulty-badge')).toHaveCount(0);

  await page.goto(`${DETAIL}?id=1`);
  await expect(page.locator('.detail-hidden-details')).toHaveText('Details hidden until reviewed');
  await expect(page.locator('.detail-difficulty')).toHaveCount(0);
  await expect(page.locator('.detail-topics')).toHaveCount(0);
  await page.getByRole('button', { name: 'Update Recap' }).click();
  await page.getByRole('dialog').getByRole('button', { name: 'Schedule' }).click();
  await expect(page.locator('.detail-difficulty')).toHaveText('Easy');
  await expect(page.locator('.detail-category')).toHaveText('Arrays & Hashing');
  await expect(page.locator('.detail-topics span')).toHaveText(['Array', 'Hash Table']);

  await page.goto('/leetcode/tracker/questions/');
  const listed = page.locator('a.question-row[href$="?id=1"]');
  await expect(listed.locator('.question-row-mark')).toHaveText('✓');
  await expect(listed.locator('.difficulty-badge')).toHaveText('Easy');
});
