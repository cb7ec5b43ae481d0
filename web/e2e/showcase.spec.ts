// The showcase's fixed content and its grid breakpoints.
import { expect, test } from '@playwright/test';

for (const { width, steps, features } of [
  { width: 375, steps: 1, features: 1 },
  { width: 639, steps: 1, features: 1 },
  { width: 640, steps: 2, features: 2 },
  { width: 1023, steps: 2, features: 2 },
  { width: 1024, steps: 2, features: 3 },
]) {
  test(`at ${width} px the steps have ${steps} and the features ${features} columns`, async ({ page }) => {
    await page.setViewportSize({ width, height: 800 });
    await page.goto('/leetcode/');
    const columns = (selector: string) =>
      page.locator(selector).evaluate((grid) => getComputedStyle(grid).gridTemplateColumns.split(' ').length);
    expect(await columns('.showcase-steps')).toBe(steps);
    expect(await columns('.showcase-features')).toBe(features);
  });
}

test('the five sections read as given', async ({ page }) => {
  await page.goto('/leetcode/');
  await expect(page.locator('.showcase-eyebrow')).toHaveText('PERSONAL PROJECT');
  await expect(page.locator('main h2')).toHaveText(['How it works', 'Features', 'Built with', 'Try it yourself']);
  await expect(page.locator('.showcase-step')).toHaveText([
    /^1Browse or search for a LeetCode question$/,
    /^2Solve it on LeetCode, then come back and mark it done$/,
    /^3Rate how it went and pick your review interval$/,
    /^4The app resurfaces it when your memory is about to fade$/,
  ]);
  await expect(page.locator('.showcase-feature h3')).toHaveText([
    'Spaced Repetition',
    '149 Curated Questions',
    'AI Hints',
    'Search Any LC Question',
    'Personal Notes',
    'Review History',
  ]);
  await expect(page.locator('.showcase-badge')).toHaveCount(7);
  await expect(page.locator('.showcase-title')).toHaveCSS('font-size', '48px');
});
