// Moving between routes inside one document: only the page body changes; the frames and
// their running effects stay, and history replays the moves.
import { expect, test, type Page } from '@playwright/test';
import { openRoute } from './fixtures/openRoute';
import { markDocument, stillSameDocument } from './fixtures/sameDocument';

/** Marks the document and the frame's elements, so a reload or a re-created frame shows. */
async function markDocumentAndFrame(page: Page): Promise<void> {
  await markDocument(page);
  await page.evaluate(() => {
    for (const selector of ['.sky-canvas', '.sky-sparkle', '.trail-layer', '#cursor-spotlight', 'footer', '.tracker-nav']) {
      const element = document.querySelector(selector) as (Element & { __marked?: boolean }) | null;
      if (element) element.__marked = true;
    }
  });
}

function marked(page: Page, selector: string): Promise<boolean> {
  return page.evaluate((s) => (document.querySelector(s) as (Element & { __marked?: boolean }) | null)?.__marked === true, selector);
}

function skyPixels(page: Page): Promise<string> {
  return page.evaluate(() =>
    [...document.querySelectorAll<HTMLCanvasElement>('.sky-canvas, .sky-sparkle')].map((c) => c.toDataURL()).join(' '),
  );
}

test('dashboard -> questions -> back keeps the frames, the sky and its stars', async ({ page }) => {
  await page.clock.install({ time: new Date('2026-03-02T09:00:00') });
  await openRoute(page, '/leetcode/tracker/');
  await expect(page.locator('main h1')).toHaveText('Dashboard');
  // Stop the animation clock: from here on a canvas only changes if the sky is restarted.
  await page.clock.pauseAt(new Date((await page.evaluate(() => Date.now())) + 2000));
  await markDocumentAndFrame(page);
  const before = await skyPixels(page);

  await page.locator('.tracker-nav').getByRole('link', { name: 'Questions', exact: true }).click();
  await expect(page).toHaveURL(/\/leetcode\/tracker\/questions\/$/);
  await expect(page.locator('main h1')).toHaveText('Questions');
  for (const selector of ['.sky-canvas', '.sky-sparkle', '.trail-layer', '#cursor-spotlight', 'footer', '.tracker-nav']) {
    expect(await marked(page, selector), selector).toBe(true);
  }

  await page.goBack();
  await expect(page).toHaveURL(/\/leetcode\/tracker\/$/);
  await expect(page.locator('main h1')).toHaveText('Dashboard');
  expect(await stillSameDocument(page)).toBe(true);
  expect(await marked(page, '.sky-canvas')).toBe(true);
  expect(await skyPixels(page)).toBe(before);

  await page.goForward();
  await expect(page.locator('main h1')).toHaveText('Questions');
  expect(await stillSameDocument(page)).toBe(true);
});

test('the tracker frame goes with the showcase and comes back afresh; the root frame stays', async ({ page }) => {
  await openRoute(page, '/leetcode/tracker/settings/');
  await markDocumentAndFrame(page);
  await page.getByRole('link', { name: '← Back to showcase' }).click();
  await expect(page).toHaveURL(/\/leetcode\/$/);
  await expect(page.locator('.tracker-nav')).toHaveCount(0);
  await expect(page.locator('main h1')).toHaveText('Mirevo');
  await page.goBack();
  await expect(page.locator('.tracker-nav')).toHaveCount(1);
  expect(await marked(page, '.tracker-nav')).toBe(false);
  expect(await marked(page, '.sky-canvas')).toBe(true);
  expect(await stillSameDocument(page)).toBe(true);
});

test('both showcase buttons reach the dashboard without a reload; View Source opens a new window', async ({ page }) => {
  for (const which of [0, 1]) {
    await openRoute(page, '/leetcode/');
    await markDocumentAndFrame(page);
    const buttons = page.getByRole('link', { name: 'Try it in browser →' });
    await expect(buttons).toHaveCount(2);
    await buttons.nth(which).click();
    await expect(page).toHaveURL(/\/leetcode\/tracker\/$/);
    await expect(page.locator('main h1')).toHaveText('Dashboard');
    expect(await stillSameDocument(page), `button ${which}`).toBe(true);
  }
  await page.goto('/leetcode/');
  const source = page.getByRole('link', { name: 'View Source' });
  await expect(source).toHaveAttribute('target', '_blank');
  await expect(source).toHaveAttribute('rel', 'noopener noreferrer');
  await expect(source).toHaveAttribute('href', /^https:\/\//);
});

test('each move is one history entry; a link to the page shown adds none', async ({ page }) => {
  await openRoute(page, '/leetcode/tracker/');
  const length = () => page.evaluate(() => history.length);
  const start = await length();
  const nav = page.locator('.tracker-nav');
  await nav.getByRole('link', { name: 'Add Questions' }).click();
  await expect(page).toHaveURL(/\/add\/$/);
  await nav.getByRole('link', { name: 'Settings' }).click();
  await expect(page).toHaveURL(/\/settings\/$/);
  await nav.getByRole('link', { name: 'Settings' }).click();
  expect(await length()).toBe(start + 2);
  await page.goBack();
  await expect(page).toHaveURL(/\/add\/$/);
  await expect(page.locator('main h1')).toHaveText('Add Questions');
});

test('a link the router does not own loads a new document', async ({ page }) => {
  await openRoute(page, '/leetcode/tracker/');
  await markDocumentAndFrame(page);
  await page.evaluate(() => {
    const a = document.createElement('a');
    a.href = '/tictactoe.html';
    a.textContent = 'play';
    a.id = 'outside-link';
    document.body.append(a);
  });
  await page.locator('#outside-link').click();
  await expect(page).toHaveTitle('Tic Tac Toe');
  expect(await stillSameDocument(page)).toBe(false);
});

test('a move whose page code fails to arrive loads the new page as a document, not the old page under its address', async ({ page }) => {
  await openRoute(page, '/leetcode/tracker/');
  await markDocumentAndFrame(page);
  // The questions page's code is first asked for by the move; that one request fails.
  let failed = 0;
  await page.route(/\.js$/, (route) => (failed++ === 0 ? route.abort() : route.continue()));
  await page.getByRole('link', { name: /Questions/ }).first().click();
  await expect(page).toHaveURL(/\/leetcode\/tracker\/questions\/$/);
  await expect(page.getByRole('heading', { level: 1 })).toHaveText(/Questions/);
  expect(failed).toBeGreaterThan(0);
  expect(await stillSameDocument(page)).toBe(false);
});
