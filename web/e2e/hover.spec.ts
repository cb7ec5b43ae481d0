// Looks that follow the pointer apply only where a pointer can hover: a touch screen never
// leaves a footer link or a suggestion pill stuck in its hover look after a tap.
import { expect, test, type Locator, type Page } from '@playwright/test';
import { seedStorage } from './fixtures/seedStorage';

const DETAIL = '/leetcode/tracker/questions/detail/?id=1';

// Colours are read at once: transitions off, so a colour that changed has changed already.
async function openDetail(page: Page): Promise<void> {
  await seedStorage(page, {});
  await page.goto(DETAIL);
  await page.addStyleTag({ content: '*, *::before, *::after { transition: none !important; }' });
  await expect(page.getByRole('button', { name: 'Give me a hint' })).toBeVisible();
}

const style = (target: Locator, property: 'color' | 'backgroundColor') =>
  target.evaluate((el, p) => getComputedStyle(el)[p], property);

const looks: [string, (page: Page) => Locator, 'color' | 'backgroundColor'][] = [
  ['a footer link', (page) => page.locator('.site-footer-links a').first(), 'color'],
  ['an AI suggestion pill', (page) => page.getByRole('button', { name: 'Give me a hint' }), 'backgroundColor'],
];

for (const [name, target, property] of looks) {
  test(`${name} takes its hover look under a hovering pointer`, async ({ page }) => {
    await openDetail(page);
    expect(await page.evaluate(() => matchMedia('(hover: hover)').matches)).toBe(true);
    const before = await style(target(page), property);
    await target(page).hover();
    expect(await style(target(page), property)).not.toBe(before);
  });

  test.describe('on a touch screen', () => {
    test.use({ hasTouch: true, isMobile: true, viewport: { width: 390, height: 844 } });

    test(`${name} keeps its look when the pointer comes over it`, async ({ page }) => {
      await openDetail(page);
      expect(await page.evaluate(() => matchMedia('(hover: hover)').matches)).toBe(false);
      const before = await style(target(page), property);
      await target(page).scrollIntoViewIfNeeded();
      await target(page).hover();
      expect(await style(target(page), property)).toBe(before);
    });
  });
}
