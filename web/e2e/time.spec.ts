// The solve timer, the time it gives the schedule dialog, and the minutes it stores.
import { axeViolations } from './fixtures/axe';
import { expect, test, type Page } from '@playwright/test';
import { openRoute } from './fixtures/openRoute';
import { pauseClock } from './fixtures/pauseClock';
import { seedStorage, stored } from './fixtures/seedStorage';

const DETAIL = '/leetcode/tracker/questions/detail/';

interface Entry {
  date: string;
  rating: string;
  nextInterval: number;
  duration?: number;
}
const historyOf = async (page: Page, id: number): Promise<Entry[]> =>
  ((await stored(page, 'lc-progress')) as Record<string, { reviewHistory: Entry[] }>)[String(id)]!.reviewHistory;

test.describe('the solve timer', () => {
  test('"t" starts it, it runs on across pages and a reload, Stop fills the dialog and the review keeps the time', async ({ page }) => {
    await page.clock.install();
    await seedStorage(page, {});
    await openRoute(page, `${DETAIL}?id=1`);
    await pauseClock(page);
    const timer = page.getByRole('region', { name: '⏱ Solve timer' });
    await expect(timer.getByRole('timer')).toHaveText('0:00');
    await expect(page.locator('.tracker-nav-timer')).toHaveCount(0);

    await page.keyboard.press('t');
    await page.clock.fastForward(64_500);
    // The page redraws on the test's clock: half a second more lets it.
    await page.clock.runFor(500);
    await expect(timer.getByRole('timer')).toHaveText('1:05');
    const indicator = page.getByRole('link', { name: /^Solve timer running for Two Sum: / });
    await expect(indicator).toHaveText('⏱1:05');

    // Another page, then a reload of it: the timer counts on and the navigation shows it.
    await page.getByRole('navigation', { name: 'Tracker' }).getByRole('link', { name: 'Dashboard' }).click();
    await expect(page.getByRole('heading', { name: 'Dashboard' })).toBeVisible();
    await page.clock.fastForward(24 * 60_000);
    // A reload loads on the page's own time again.
    await page.clock.resume();
    await page.reload();
    await expect(indicator).toHaveText(/^⏱25:\d\d$/);
    await indicator.click();
    await expect(timer.getByRole('timer')).toHaveText(/^25:\d\d$/);

    // "t" pauses: the clock stops and the navigation no longer shows it.
    await page.keyboard.press('t');
    await expect(timer.getByRole('timer')).toHaveText(/ paused$/);
    const shown = (await timer.getByRole('timer').textContent())!.replace(' paused', '');
    await page.clock.fastForward(10 * 60_000);
    await expect(timer.getByRole('timer')).toHaveText(`${shown} paused`);
    await expect(page.locator('.tracker-nav-timer')).toHaveCount(0);
    await expect(timer.getByRole('button', { name: 'Resume' })).toBeVisible();

    await timer.getByRole('button', { name: 'Stop' }).click();
    const dialog = page.getByRole('dialog');
    await expect(dialog.getByLabel('Time (minutes)')).toHaveValue('25');
    expect(await axeViolations(page, {}, '.detail-dialog')).toEqual([]);
    await dialog.getByRole('button', { name: 'Schedule' }).click();
    await expect(dialog).toBeHidden();
    // The timer's seconds as shown (whole seconds, rounded), not the minutes in the field.
    const [minutes, seconds] = shown.split(':').map(Number);
    const [duration] = (await historyOf(page, 1)).map((e) => e.duration);
    expect([minutes! * 60 + seconds!, minutes! * 60 + seconds! + 1]).toContain(duration);
    // The time went with the review: the timer starts afresh.
    await expect(timer.getByRole('timer')).toHaveText('0:00');
    await expect(timer.getByRole('button', { name: 'Start timer' })).toBeVisible();
  });

  test('opening the dialog while it runs fills the field; an edited time is stored as typed; a skip keeps it running', async ({ page }) => {
    await page.clock.install();
    await seedStorage(page, {});
    await openRoute(page, `${DETAIL}?id=1`);
    const timer = page.getByRole('region', { name: '⏱ Solve timer' });
    await timer.getByRole('button', { name: 'Start timer' }).click();
    await page.clock.fastForward(12 * 60_000);

    await page.getByRole('button', { name: 'Mark Solved' }).click();
    const dialog = page.getByRole('dialog');
    await expect(dialog.getByLabel('Time (minutes)')).toHaveValue('12');
    await dialog.getByRole('button', { name: 'Skip' }).click();
    await page.clock.fastForward(3 * 60_000);
    await expect(timer.getByRole('timer')).toHaveText(/^15:\d\d$/);

    await page.getByRole('button', { name: 'Mark Solved' }).click();
    await expect(dialog.getByLabel('Time (minutes)')).toHaveValue('15');
    // Digits typed in the field are minutes, not rating keys.
    await dialog.getByLabel('Time (minutes)').fill('');
    await dialog.getByLabel('Time (minutes)').pressSequentially('20');
    await expect(dialog.getByRole('button', { name: 'Medium' })).toHaveAttribute('aria-pressed', 'true');
    await dialog.getByLabel('Time (minutes)').press('Enter');
    await expect(dialog).toBeHidden();
    expect((await historyOf(page, 1)).map((e) => e.duration)).toEqual([1200]);
  });

  test('with no timer the field is empty and the review carries no time; a bad time is refused with a reason', async ({ page }) => {
    await seedStorage(page, {});
    await openRoute(page, `${DETAIL}?id=1`);
    await page.getByRole('button', { name: 'Mark Solved' }).click();
    const dialog = page.getByRole('dialog');
    const field = dialog.getByLabel('Time (minutes)');
    await expect(field).toHaveValue('');
    await field.fill('2000');
    await dialog.getByRole('button', { name: 'Schedule' }).click();
    await expect(dialog.getByRole('alert')).toHaveText('Enter the minutes spent (up to 1440), or leave the field empty.');
    await expect(field).toHaveAttribute('aria-invalid', 'true');
    expect(await stored(page, 'lc-progress')).toBeNull();
    await field.fill('');
    await dialog.getByRole('button', { name: 'Schedule' }).click();
    await expect(dialog).toBeHidden();
    expect(Object.keys((await historyOf(page, 1))[0]!)).toEqual(['date', 'rating', 'nextInterval']);
  });

  test("another question's page points to the question the timer counts for", async ({ page }) => {
    await seedStorage(page, {});
    await openRoute(page, `${DETAIL}?id=1`);
    // The question is read after the first paint: "t" finds no timer before it is shown.
    await expect(page.getByRole('region', { name: '⏱ Solve timer' }).getByRole('timer')).toHaveText('0:00');
    await page.keyboard.press('t');
    await expect(page.locator('.tracker-nav-timer')).toHaveCount(1);
    await openRoute(page, `${DETAIL}?id=217`);
    const timer = page.getByRole('region', { name: '⏱ Solve timer' });
    await expect(timer).toContainText('The timer is counting for Two Sum. Stop it there first.');
    // "t" here does nothing to it.
    await page.keyboard.press('t');
    await timer.getByRole('link', { name: 'Two Sum' }).click();
    await expect(page.getByRole('region', { name: '⏱ Solve timer' }).getByRole('button', { name: 'Pause' })).toBeVisible();
  });
});

test.describe('minutes on the dashboard', () => {
  test('today’s minutes, the forecast’s minutes and the median table with its text', async ({ page }) => {
    const day = 86_400_000;
    const iso = (ms: number) => new Date(ms).toISOString();
    const now = Date.now();
    const entry = (ago: number, duration?: number) => ({ date: iso(now - ago * day), rating: 'Medium', nextInterval: 3, ...(duration ? { duration } : {}) });
    await seedStorage(page, {
      'lc-progress': {
        // Two Sum (Easy), own median 20 minutes; due.
        '1': { id: 1, status: 'reviewing', notes: '', solvedAt: iso(now - 9 * day), nextReviewDate: iso(now - day), interval: 3, reviewHistory: [entry(9, 1200), entry(4, 1200)] },
        // Valid Parentheses (Easy), untimed: Easy's median, 20; due.
        '20': { id: 20, status: 'reviewing', notes: '', solvedAt: iso(now - 5 * day), nextReviewDate: iso(now - day), interval: 3, reviewHistory: [entry(5)] },
        // Median of Two Sorted Arrays (Hard), untimed, due: the guess, 45.
        '4': { id: 4, status: 'reviewing', notes: '', solvedAt: iso(now - 5 * day), nextReviewDate: iso(now - day), interval: 3, reviewHistory: [entry(5)] },
      },
    });
    await openRoute(page, '/leetcode/tracker/');
    await expect(page.getByText('About 85 minutes of reviews today')).toBeVisible();
    const forecast = page.getByRole('table', { name: 'Reviews due per day' });
    // Today: three reviews, 85 minutes; the visible chart says the same beside its bar.
    await expect(forecast.getByRole('row').nth(1).getByRole('cell')).toHaveText(['3', '85']);
    await expect(page.locator('.chart-minutes').first()).toHaveText('85m');
    const times = page.getByRole('region', { name: 'Time per review, last 90 days' });
    await expect(times.getByRole('row', { name: 'Easy 20 min 2' })).toBeVisible();
    await expect(times).toContainText('Median time over the last 90 days by difficulty: Easy 20 min (2 reviews); by category:');
    expect(await axeViolations(page, {}, '.review-time')).toEqual([]);
    expect(await axeViolations(page, {}, '.dashboard-section')).toEqual([]);
  });
});
