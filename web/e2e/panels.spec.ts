// The dark panel scheme: chosen in Settings, kept in the settings record, and worn from the
// first paint of every route (the head script applies it before the body exists).
import { expect, test, type Page } from '@playwright/test';
import { seedStorage, stored } from './fixtures/seedStorage';

const ROUTES = [
  '/leetcode/',
  '/leetcode/tracker/',
  '/leetcode/tracker/questions/',
  '/leetcode/tracker/questions/detail/?id=1',
  '/leetcode/tracker/add/',
  '/leetcode/tracker/settings/',
];

/** Records the root's classes when the body first exists and at DOMContentLoaded. */
async function watchFirstPaint(page: Page): Promise<void> {
  await page.addInitScript(() => {
    const seen: Record<string, string> = {};
    (window as unknown as { __rootClass: Record<string, string> }).__rootClass = seen;
    const observer = new MutationObserver(() => {
      if (!document.body) return;
      seen.body = document.documentElement.className;
      observer.disconnect();
    });
    observer.observe(document, { childList: true, subtree: true });
    document.addEventListener('DOMContentLoaded', () => (seen.loaded = document.documentElement.className));
  });
}

const rootClass = (page: Page) => page.evaluate(() => (window as unknown as { __rootClass: Record<string, string> }).__rootClass);
const panelFill = (page: Page) => page.locator('.glass').first().evaluate((el) => getComputedStyle(el).backgroundColor);

test('Settings "Panels": Light by default; choosing Dark applies at once, is stored, and every route paints dark from the start', async ({ page }) => {
  await seedStorage(page, { 'lc-settings': { geminiApiKey: 'AIza-kept', motion: 'reduced' } });
  await page.goto('/leetcode/tracker/settings/');
  const group = page.getByRole('radiogroup', { name: 'Panels' });
  await expect(group.getByRole('radio', { name: 'Light' })).toHaveAttribute('aria-checked', 'true');
  await expect(page.locator('html')).not.toHaveClass(/\bdark\b/);
  const light = await panelFill(page);

  await group.getByRole('radio', { name: 'Dark' }).click();
  await expect(group.getByRole('radio', { name: 'Dark' })).toHaveAttribute('aria-checked', 'true');
  await expect(page.locator('html')).toHaveClass(/\bdark\b/);
  await expect.poll(() => panelFill(page)).not.toBe(light);
  await expect.poll(() => stored(page, 'lc-settings')).toEqual({ geminiApiKey: 'AIza-kept', motion: 'reduced', panels: 'dark' });
  expect(await stored(page, 'mirevo-look')).toEqual({ motion: 'reduced', panels: 'dark' });

  await watchFirstPaint(page);
  for (const route of ROUTES) {
    await page.goto(route);
    expect(await rootClass(page), route).toEqual({ body: 'dark', loaded: 'dark' });
  }

  await page.goto('/leetcode/tracker/settings/');
  await page.getByRole('radiogroup', { name: 'Panels' }).getByRole('radio', { name: 'Light' }).click();
  await expect(page.locator('html')).not.toHaveClass(/\bdark\b/);
  await expect.poll(() => stored(page, 'lc-settings')).toEqual({ geminiApiKey: 'AIza-kept', motion: 'reduced', panels: 'light' });
  await page.goto('/leetcode/tracker/');
  expect(await rootClass(page)).toEqual({ body: '', loaded: '' });
});

test('a settings record from before the choice existed reads as Light', async ({ page }) => {
  await seedStorage(page, { 'lc-settings': { geminiApiKey: 'AIza-old' } });
  await page.goto('/leetcode/tracker/settings/');
  await expect(page.getByRole('radiogroup', { name: 'Panels' }).getByRole('radio', { name: 'Light' })).toHaveAttribute('aria-checked', 'true');
  await expect(page.locator('html')).not.toHaveClass(/\bdark\b/);
});
