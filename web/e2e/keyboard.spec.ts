// The tracker pages at the keyboard in Chromium against the test export: page keys, the row
// focus, the schedule dialog's keys, the "?" panel, keys while typing, Tab order and focus
// rings, and an accessibility check of the new parts.
import { expect, test, type Page } from '@playwright/test';
import { axeViolations } from './fixtures/axe';
import { openRoute } from './fixtures/openRoute';
import { markDocument, stillSameDocument } from './fixtures/sameDocument';
import { seedStorage, stored } from './fixtures/seedStorage';
import { sevenSolves, SEVEN_SOLVES_LATEST_FIRST } from './fixtures/trackerSeed';

const DASHBOARD = '/leetcode/tracker/';
const DETAIL = '/leetcode/tracker/questions/detail/';

/**
 * Whether the focused element shows its focus: an outline, a ring shadow, or a border that
 * differs from the same element unfocused (fields that mark focus by their border).
 */
async function focusRing(page: Page): Promise<boolean> {
  return page.evaluate(() => {
    const el = document.activeElement as HTMLElement | null;
    if (!el || el === document.body) return false;
    const style = getComputedStyle(el);
    if (style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0) return true;
    const twin = el.cloneNode(false) as HTMLElement;
    el.after(twin);
    const plain = getComputedStyle(twin);
    const differs = plain.boxShadow !== style.boxShadow || plain.borderColor !== style.borderColor;
    twin.remove();
    return differs;
  });
}

const focusedText = (page: Page) => page.evaluate(() => (document.activeElement as HTMLElement | null)?.textContent?.trim() ?? '');

async function expectNoViolations(page: Page, selector: string): Promise<void> {
  const violations = await axeViolations(page, {}, selector);
  expect(violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)).toEqual([]);
}

test('a key opens each navigation page, inside the same document', async ({ page }) => {
  await seedStorage(page, {});
  await openRoute(page, DASHBOARD);
  await markDocument(page);
  for (const [key, path, heading] of [
    ['q', '/leetcode/tracker/questions/', 'Questions'],
    ['a', '/leetcode/tracker/add/', 'Add Questions'],
    ['s', '/leetcode/tracker/settings/', 'Settings'],
    ['d', '/leetcode/tracker/', 'Dashboard'],
  ] as const) {
    // The add page focuses its search field once it shows; Escape leaves it.
    if (key === 's') {
      await expect(page.locator('[data-shortcut="filter"]')).toBeFocused();
      await page.keyboard.press('Escape');
    }
    await page.keyboard.press(key);
    await expect(page).toHaveURL(new RegExp(`${path.replace(/\//g, '\\/')}$`));
    await expect(page.getByRole('heading', { level: 1, name: heading })).toBeVisible();
  }
  expect(await stillSameDocument(page)).toBe(true);
});

test('"/" focuses the filter, and keys typed there stay text', async ({ page }) => {
  await seedStorage(page, {});
  await openRoute(page, '/leetcode/tracker/questions/');
  await page.keyboard.press('/');
  const filter = page.getByRole('textbox', { name: 'Filter your questions' });
  await expect(filter).toBeFocused();
  await page.keyboard.type('dasq?jk/');
  await expect(filter).toHaveValue('dasq?jk/');
  await expect(page).toHaveURL(/\/questions\/$/);
  await expect(page.getByRole('dialog')).toHaveCount(0);

  // The add page's search is its list's filter.
  await page.locator('body').click({ position: { x: 5, y: 5 } });
  await page.keyboard.press('a');
  await expect(page).toHaveURL(/\/add\/$/);
  await page.keyboard.press('/');
  await expect(page.locator('[data-shortcut="filter"]')).toBeFocused();
});

test('j and k move a visible focus through the rows, and Enter opens one', async ({ page }) => {
  await seedStorage(page, { 'lc-progress': sevenSolves(Date.now()) });
  await openRoute(page, DASHBOARD);
  const recent = page.getByRole('region', { name: 'Recently Solved' }).locator('.question-row');
  await expect(recent).toHaveCount(5);
  await page.keyboard.press('j');
  await expect(recent.nth(0)).toBeFocused();
  expect(await focusRing(page)).toBe(true);
  await page.keyboard.press('j');
  await page.keyboard.press('j');
  await expect(recent.nth(2)).toBeFocused();
  await page.keyboard.press('k');
  await expect(recent.nth(1)).toBeFocused();
  await page.keyboard.press('k');
  await page.keyboard.press('k');
  await expect(recent.nth(0)).toBeFocused();
  await page.keyboard.press('j');
  await page.keyboard.press('Enter');
  await expect(page).toHaveURL(new RegExp(`\\?id=${SEVEN_SOLVES_LATEST_FIRST[1]}$`));
  await expect(page.getByRole('button', { name: 'Update Recap' })).toBeVisible();
});

/** The dialog's rating buttons, left to right, each with the key its hint names. */
async function ratingButtons(page: Page): Promise<string[]> {
  return page
    .getByRole('dialog')
    .locator('.detail-rating')
    .evaluateAll((buttons) =>
      buttons
        .map((b) => ({ x: b.getBoundingClientRect().left, text: `${b.getAttribute('aria-keyshortcuts')} ${b.querySelector('.detail-rating-name')?.textContent ?? b.textContent}` }))
        .sort((a, b) => a.x - b.x)
        .map((b) => b.text),
    );
}

test('on the detail page "r" opens the dialog; 1, 2, 3 rate from the left, Escape skips, Enter schedules', async ({ page }) => {
  await seedStorage(page, {});
  await openRoute(page, `${DETAIL}?id=1`);
  await expect(page.getByRole('button', { name: 'Mark Solved' })).toBeVisible();

  await page.keyboard.press('r');
  const dialog = page.getByRole('dialog');
  await expect(dialog).toContainText('✓ Marked as solved!');
  // The keys follow the buttons as they read, from the left.
  expect(await ratingButtons(page)).toEqual(['1 Hard', '2 Medium', '3 Easy']);
  await expect(dialog.locator('#detail-dialog-keys')).toHaveText('Keys: 1 Hard, 2 Medium, 3 Easy, Enter Schedule, Esc Skip');
  for (const [key, rating, days] of [['3', 'Easy', '7d'], ['1', 'Hard', '1d'], ['2', 'Medium', '3d']] as const) {
    await page.keyboard.press(key);
    await expect(dialog.getByRole('button', { name: rating, exact: true })).toHaveAttribute('aria-pressed', 'true');
    await expect(dialog.locator('.detail-dialog-interval')).toHaveText(days);
  }
  // Page keys do nothing while the dialog is open.
  await page.keyboard.press('d');
  await expect(page).toHaveURL(/\?id=1$/);
  await page.keyboard.press('Escape');
  await expect(dialog).toHaveCount(0);
  expect(await stored(page, 'lc-progress')).toBeNull();
  // Focus returns to the button that opened the dialog.
  await expect(page.getByRole('button', { name: 'Mark Solved' })).toBeFocused();

  await page.keyboard.press('r');
  await expect(dialog).toBeVisible();
  await page.keyboard.press('3');
  await page.keyboard.press('Enter');
  await expect(dialog).toHaveCount(0);
  await expect(page.getByText('Next review in')).toContainText('7 days');
  expect(await stored(page, 'lc-progress')).toMatchObject({ '1': { interval: 7, status: 'reviewing' } });

  // Digits in the custom days field are typed, and Enter there schedules what was typed.
  await page.keyboard.press('r');
  await expect(dialog).toContainText('✓ Review recorded!');
  await expect(dialog).toBeFocused();
  await page.keyboard.press('1');
  await dialog.getByRole('spinbutton', { name: 'Custom days' }).focus();
  await page.keyboard.type('12');
  await expect(dialog.getByRole('button', { name: 'Hard', exact: true })).toHaveAttribute('aria-pressed', 'true');
  await page.keyboard.press('Enter');
  await expect(dialog).toHaveCount(0);
  const record = (await stored(page, 'lc-progress')) as Record<string, { interval: number; reviewHistory: { rating: string; nextInterval: number }[] }>;
  expect(record['1']!.interval).toBe(12);
  expect(record['1']!.reviewHistory.at(-1)).toEqual(expect.objectContaining({ rating: 'Hard', nextInterval: 12 }));
});

test('"n" focuses the notes, and page keys typed there are notes', async ({ page }) => {
  await seedStorage(page, {});
  await openRoute(page, `${DETAIL}?id=1`);
  const notes = page.getByRole('textbox', { name: 'My notes' });
  await expect(notes).toBeEditable();
  await page.keyboard.press('n');
  await expect(notes).toBeFocused();
  await page.keyboard.type('rdq?nj');
  await expect(notes).toHaveValue('rdq?nj');
  await expect(page).toHaveURL(/\?id=1$/);
  await expect(page.getByRole('dialog')).toHaveCount(0);
});

test('"?" shows every shortcut; Escape closes the panel and focus returns', async ({ page }) => {
  await seedStorage(page, {});
  await openRoute(page, DASHBOARD);
  const panel = page.getByRole('dialog', { name: 'Keyboard shortcuts' });
  await page.keyboard.press('?');
  await expect(panel).toBeVisible();
  await expect(page.getByRole('button', { name: 'Close' })).toBeFocused();
  const items = await panel.locator('.shortcut-item').evaluateAll((rows) =>
    rows.map((r) => `${r.querySelector('kbd')?.textContent} ${r.querySelector('dd')?.textContent}`),
  );
  expect(items).toEqual([
    'd Open Dashboard',
    'q Open Questions',
    'a Open Add Questions',
    's Open Settings',
    '/ Focus the filter',
    'j Next question',
    'k Previous question',
    '? Show or hide this list',
    'Enter Open the focused question',
    'Esc Close this list',
    'r Mark solved or update the recap',
    'n Write in my notes',
    't Start or pause the solve timer',
    '1 Rate Hard',
    '2 Rate Medium',
    '3 Rate Easy',
    'Enter Schedule',
    'Esc Skip',
  ]);
  // Tab stays inside the panel, and page keys do nothing while it shows.
  await page.keyboard.press('Tab');
  await expect(page.getByRole('button', { name: 'Close' })).toBeFocused();
  await page.keyboard.press('q');
  await expect(page).toHaveURL(/\/tracker\/$/);
  await expectNoViolations(page, '.shortcut-panel');

  await page.keyboard.press('Escape');
  await expect(panel).toHaveCount(0);
  await page.keyboard.press('?');
  await expect(panel).toBeVisible();
  await page.keyboard.press('?');
  await expect(panel).toHaveCount(0);
});

test('Tab reaches the navigation in order, every stop with a visible focus ring', async ({ page }) => {
  await seedStorage(page, { 'lc-progress': sevenSolves(Date.now()) });
  await openRoute(page, DASHBOARD);
  const stops: string[] = [];
  for (let i = 0; i < 6; i++) {
    await page.keyboard.press('Tab');
    stops.push(await focusedText(page));
    expect(await focusRing(page), stops.at(-1)).toBe(true);
  }
  expect(stops.slice(0, 5)).toEqual(['⚡Dashboard', '📋Questions', '➕Add Questions', '⚙️Settings', '← Back to showcase']);
  // The next stop is inside the page body, past the frame.
  expect(await page.evaluate(() => document.querySelector('.tracker-body')?.contains(document.activeElement))).toBe(true);
});

test('the schedule dialog keeps Tab inside and passes the accessibility check', async ({ page }) => {
  await seedStorage(page, {});
  await openRoute(page, `${DETAIL}?id=1`);
  // The question is read after the first paint: "r" finds no button before it is shown.
  await expect(page.getByRole('button', { name: 'Mark Solved' })).toBeVisible();
  await page.keyboard.press('r');
  const dialog = page.getByRole('dialog');
  await expect(dialog).toBeVisible();
  const seen = new Set<string>();
  for (let i = 0; i < 12; i++) {
    await page.keyboard.press('Tab');
    expect(await page.evaluate(() => !!document.activeElement?.closest('[role="dialog"]'))).toBe(true);
    expect(await focusRing(page)).toBe(true);
    seen.add(await page.evaluate(() => document.activeElement?.textContent || (document.activeElement as HTMLInputElement).placeholder));
  }
  expect([...seen]).toEqual(expect.arrayContaining(['Hard', 'Medium', 'Easy', '1d', '30d', 'Custom days...', 'Skip', 'Schedule']));
  await expectNoViolations(page, '.detail-dialog');
});

test('a key pressed the moment the document reads ready is handled', async ({ page }) => {
  // Presses "?" from inside the page as soon as the mark appears, before any later task runs.
  await page.addInitScript(() => {
    new MutationObserver((_, observer) => {
      if (document.documentElement?.dataset.ready !== 'true') return;
      observer.disconnect();
      document.body.dispatchEvent(new KeyboardEvent('keydown', { key: '?', bubbles: true }));
    }).observe(document, { attributes: true, attributeFilter: ['data-ready'], subtree: true });
  });
  await seedStorage(page, {});
  await page.goto(DASHBOARD);
  await expect(page.getByRole('dialog', { name: 'Keyboard shortcuts' })).toBeVisible();
});

test('under the adaptive scheduler 1 to 4 pick Forgot, Hard, Medium, Easy, as the buttons read, and "?" says so', async ({ page }) => {
  await seedStorage(page, { 'lc-settings': { geminiApiKey: '', scheduler: 'fsrs' } });
  await openRoute(page, `${DETAIL}?id=1`);
  await page.keyboard.press('?');
  const panel = page.getByRole('dialog', { name: 'Keyboard shortcuts' });
  await expect
    .poll(() => panel.getByRole('region', { name: 'Schedule dialog' }).locator('.shortcut-item').evaluateAll((rows) => rows.map((r) => r.textContent)))
    .toEqual(['1Rate Forgot', '2Rate Hard', '3Rate Medium', '4Rate Easy', 'EnterSchedule', 'EscSkip']);
  await page.keyboard.press('Escape');

  await page.keyboard.press('r');
  const dialog = page.getByRole('dialog');
  await expect(dialog).toContainText('✓ Marked as solved!');
  expect(await ratingButtons(page)).toEqual(['1 Forgot', '2 Hard', '3 Medium', '4 Easy']);
  for (const [key, rating] of [['1', 'Forgot'], ['4', 'Easy'], ['2', 'Hard'], ['3', 'Medium']] as const) {
    await page.keyboard.press(key);
    await expect(dialog.getByRole('button', { name: new RegExp(`^${rating} `) })).toHaveAttribute('aria-pressed', 'true');
  }
  await page.keyboard.press('5');
  await expect(dialog.getByRole('button', { name: /^Medium / })).toHaveAttribute('aria-pressed', 'true');
  await page.keyboard.press('4');
  await page.keyboard.press('Enter');
  await expect(dialog).toHaveCount(0);
  const record = (await stored(page, 'lc-progress')) as Record<string, { reviewHistory: { rating: string }[] }>;
  expect(record['1']!.reviewHistory.at(-1)!.rating).toBe('Easy');
});
