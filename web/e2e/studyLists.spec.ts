// Study lists and the plan in Chromium on local storage: a list made, filled, reordered by
// keyboard, renamed, exported and imported; a plan picked and followed on the dashboard.
import { readFileSync } from 'node:fs';
import { expect, test, type Page } from '@playwright/test';
import { axeViolations } from './fixtures/axe';
import { seedStorage, stored } from './fixtures/seedStorage';

const LIST = '/leetcode/tracker/questions/';
const DASHBOARD = '/leetcode/tracker/';
const SETTINGS = '/leetcode/tracker/settings/';

async function noViolations(page: Page, selector: string) {
  const violations = await axeViolations(page, {}, selector);
  expect(violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)).toEqual([]);
}

const listRows = (page: Page) => page.getByRole('list', { name: 'Questions of the list, in order' }).getByRole('listitem');
const rowTitles = async (page: Page) => listRows(page).locator('.question-row-title').allTextContents();
const listSelect = (page: Page) => page.getByRole('combobox', { name: 'List' });

function solvedOn(id: number, at: Date) {
  return { id, status: 'reviewing', notes: '', solvedAt: at.toISOString(), nextReviewDate: new Date(at.getTime() + 3 * 86_400_000).toISOString(), interval: 3, reviewHistory: [{ date: at.toISOString(), rating: 'Medium', nextInterval: 3 }] };
}

test('a list is made, filled from rows and a detail page, reordered by keyboard and by dragging, renamed', async ({ page }) => {
  // A long walk through three pages with two accessibility runs: more time on a busy machine.
  test.slow();
  await seedStorage(page, {});
  await page.goto(LIST);
  await page.getByRole('button', { name: 'New list...' }).click();
  await page.getByRole('textbox', { name: 'New list name' }).fill('Warm-up');
  await page.getByRole('button', { name: 'Create' }).click();
  await expect(page.getByRole('status').filter({ hasText: 'List "Warm-up" created.' })).toBeVisible();
  await expect(listSelect(page)).toHaveValue(/^list-/);
  await expect(page.locator('.questions-list-progress')).toHaveText('Warm-up: 0 of 0 solved');

  // Filled from the "All 149" list's rows and from a detail page.
  await listSelect(page).selectOption({ label: 'All 149' });
  for (const title of ['Contains Duplicate', 'Valid Anagram']) {
    await page.getByRole('button', { name: `Add ${title} to a list` }).click();
    await page.getByRole('group', { name: `Lists holding ${title}` }).getByRole('checkbox', { name: 'Warm-up' }).check();
    await page.keyboard.press('Escape');
  }
  await page.goto('/leetcode/tracker/questions/detail/?id=1');
  await page.getByRole('button', { name: 'Add Two Sum to a list' }).click();
  await page.getByRole('checkbox', { name: 'Warm-up' }).check();
  await expect(page.getByRole('checkbox', { name: 'Warm-up' })).toBeChecked();
  await noViolations(page, '.add-to-list');

  await page.goto(LIST);
  await listSelect(page).selectOption({ label: 'Warm-up' });
  await expect.poll(() => rowTitles(page)).toEqual(['Contains Duplicate', 'Valid Anagram', 'Two Sum']);

  // Alt+Up twice on the focused last row takes it to the top, and the focus stays on it.
  await listRows(page).nth(2).focus();
  await page.keyboard.press('Alt+ArrowUp');
  await expect.poll(() => rowTitles(page)).toEqual(['Contains Duplicate', 'Two Sum', 'Valid Anagram']);
  await page.keyboard.press('Alt+ArrowUp');
  await expect.poll(() => rowTitles(page)).toEqual(['Two Sum', 'Contains Duplicate', 'Valid Anagram']);
  await expect(listRows(page).first()).toBeFocused();
  await page.keyboard.press('Alt+ArrowDown');
  await expect.poll(() => rowTitles(page)).toEqual(['Contains Duplicate', 'Two Sum', 'Valid Anagram']);
  // Dragging a row onto another puts it in that place. The pointer moves over the target twice:
  // the drop is allowed only once a dragover has reached it, and one move may not carry one.
  await listRows(page).nth(2).hover();
  await page.mouse.down();
  await listRows(page).nth(0).hover();
  await listRows(page).nth(0).hover({ position: { x: 12, y: 12 } });
  await page.mouse.up();
  await expect.poll(() => rowTitles(page)).toEqual(['Valid Anagram', 'Contains Duplicate', 'Two Sum']);
  await page.getByRole('button', { name: 'Remove Contains Duplicate from the list' }).click();
  await expect.poll(() => rowTitles(page)).toEqual(['Valid Anagram', 'Two Sum']);

  await page.getByRole('button', { name: 'Rename...' }).click();
  await page.getByRole('textbox', { name: 'List name' }).fill('Day one');
  await page.getByRole('button', { name: 'Save' }).click();
  await expect(page.locator('.questions-list-progress')).toHaveText('Day one: 0 of 2 solved');
  await noViolations(page, '.questions');
});

test('a list is exported, imported back with a question new here, refused when malformed, and deleted', async ({ page }) => {
  const at = '2026-03-01T09:00:00.000Z';
  await seedStorage(page, {
    'lc-study-lists': {
      'list-1': { name: 'Day one', nameAt: at, createdAt: at, items: { 'valid-anagram': { position: 0, at }, 'two-sum': { position: 1, at } } },
    },
  });
  await page.goto(LIST);
  await listSelect(page).selectOption({ label: 'Day one' });
  await expect.poll(() => rowTitles(page)).toEqual(['Valid Anagram', 'Two Sum']);

  const download = page.waitForEvent('download');
  await page.getByRole('button', { name: 'Export list...' }).click();
  const file = readFileSync(await (await download).path(), 'utf8');
  expect(JSON.parse(file)).toEqual({
    format: 'mirevo-list', version: 1, name: 'Day one',
    questions: [
      { id: 242, slug: 'valid-anagram', title: 'Valid Anagram', difficulty: 'Easy' },
      { id: 1, slug: 'two-sum', title: 'Two Sum', difficulty: 'Easy' },
    ],
  });

  // Imported with a question this tracker lacks: it becomes a custom question.
  const shared = JSON.parse(file);
  shared.questions.push({ id: 1768, slug: 'merge-strings-alternately', title: 'Merge Strings Alternately', difficulty: 'Easy' });
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: 'Import list...' }).click();
  await (await chooser).setFiles({ name: 'day-one.json', mimeType: 'application/json', buffer: Buffer.from(JSON.stringify(shared)) });
  await expect(page.getByRole('status').filter({ hasText: 'Imported "Day one (2)": 3 questions, 1 new custom.' })).toBeVisible();
  await expect.poll(() => rowTitles(page)).toEqual(['Valid Anagram', 'Two Sum', 'Merge Strings Alternately']);
  expect(await stored(page, 'lc-custom-questions')).toEqual([
    { id: 1768, title: 'Merge Strings Alternately', slug: 'merge-strings-alternately', difficulty: 'Easy', topics: [], category: 'General' },
  ]);

  // The list's name on import is checked whole; nothing changes on a bad file.
  const bad = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: 'Import list...' }).click();
  await (await bad).setFiles({ name: 'bad.json', mimeType: 'application/json', buffer: Buffer.from('{"format":"mirevo-list","version":1,"name":"X","questions":[{"slug":"Bad Slug"}]}') });
  await expect(page.getByRole('alert')).toHaveText('Question 1: "slug" is not a question slug.');

  await page.getByRole('button', { name: 'Delete list' }).click();
  await page.getByRole('group', { name: 'Confirm deletion' }).getByRole('button', { name: 'Delete' }).click();
  await expect(listSelect(page)).toHaveValue('');
  expect(Object.keys((await stored(page, 'lc-deleted') as Record<string, object>)['lc-study-lists'])).toHaveLength(1);
});

test('the list filter narrows to Blind 75 in its order and shows its progress', async ({ page }) => {
  await seedStorage(page, { 'lc-progress': { 217: solvedOn(217, new Date(Date.now() - 5 * 86_400_000)) } });
  await page.goto(LIST);
  await listSelect(page).selectOption({ label: 'Blind 75' });
  await expect(page.locator('.page-subtitle')).toHaveText('75 of 149 questions');
  await expect(page.locator('.questions-list-progress')).toHaveText('Blind 75: 1 of 75 solved');
  await page.getByRole('group', { name: 'Difficulty' }).getByRole('button', { name: 'Hard', exact: true }).click();
  await expect(page.locator('.questions-listed-row .question-row-title').first()).toHaveText('Minimum Window Substring');
});

test('a plan picked in Settings gives New today, progress and the target check on the dashboard', async ({ page }) => {
  const now = new Date();
  await seedStorage(page, { 'lc-progress': { 217: solvedOn(217, now) } });
  await page.goto(SETTINGS);
  await page.getByRole('combobox', { name: 'List' }).selectOption({ label: 'Blind 75 (75)' });
  await page.getByRole('spinbutton', { name: 'New questions a day' }).fill('3');
  await page.getByRole('spinbutton', { name: 'New questions a day' }).blur();
  await expect.poll(() => stored(page, 'lc-study-plan')).toMatchObject({ listId: 'blind-75', pace: 3 });
  const target = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 10);
  const day = (d: Date) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
  await page.getByLabel('Target date').fill(day(target));
  await expect.poll(() => stored(page, 'lc-study-plan')).toMatchObject({ targetDate: day(target) });
  await noViolations(page, '[aria-labelledby="settings-study-plan"]');

  await page.goto(DASHBOARD);
  const section = page.getByRole('region', { name: 'New today' });
  // Contains Duplicate was solved today: it counts toward the pace of 3.
  await expect(section.locator('.question-row-title')).toHaveText(['Valid Anagram', 'Two Sum']);
  await expect(page.locator('.study-progress-count')).toHaveText('1 of 75 solved');
  // 74 left, 2 today, then 72 at 3 a day: 24 more days, past a target 10 days away.
  await expect(page.locator('.study-progress-finish')).toContainText('At 3 a day you finish on');
  await expect(page.locator('.study-progress-finish')).toContainText('7 a day would meet it.');
  await noViolations(page, '.dashboard');

  // Holding new questions while more reviews are due than allowed.
  await page.evaluate(() => localStorage.setItem('lc-study-plan', JSON.stringify({ listId: 'blind-75', pace: 3, targetDate: null, holdAbove: 0 })));
  await page.evaluate(() => {
    const progress = JSON.parse(localStorage.getItem('lc-progress')!);
    progress['217'].nextReviewDate = new Date(Date.now() - 60_000).toISOString();
    localStorage.setItem('lc-progress', JSON.stringify(progress));
  });
  await page.reload();
  await expect(section.getByRole('status')).toHaveText('New questions wait while more than 0 reviews are due.');
  await expect(section.locator('.question-row')).toHaveCount(0);
});
