// The questions list in Chromium against the test export, with tracker values seeded into
// local storage.
import { expect, test, type Page } from '@playwright/test';
import { rowIds, rowMarks, rowTexts, rowsIn } from './fixtures/questionRows';
import { markDocument, stillSameDocument } from './fixtures/sameDocument';
import { seedStorage } from './fixtures/seedStorage';
import { CUSTOM_QUESTIONS, LONG_TITLE, mixedProgress } from './fixtures/trackerSeed';

const LIST = '/leetcode/tracker/questions/';

const subtitle = (page: Page) => page.locator('.page-subtitle');
const filterField = (page: Page) => page.getByPlaceholder('Filter your questions...');
const category = (page: Page) => page.getByRole('combobox', { name: 'Category' });
const difficultyChip = (page: Page, name: string) => page.getByRole('group', { name: 'Difficulty' }).getByRole('button', { name, exact: true });
const statusButton = (page: Page, name: string) => page.getByRole('group', { name: 'Status' }).getByRole('button', { name, exact: true });
const titles = async (page: Page) => (await rowTexts(rowsIn(page))).map((r) => r.title);

test('the first paint in the route document lists the catalogue as new', async ({ request }) => {
  const html = await (await request.get(LIST)).text();
  expect(html).toContain('149 of 149 questions');
  expect(html.match(/class="glass question-row"/g)).toHaveLength(149);
  expect(html).not.toContain('No questions match your filters.');
});

test.describe('with nothing stored', () => {
  test.beforeEach(async ({ page }) => {
    await seedStorage(page, {});
    await page.goto(LIST);
    await expect(subtitle(page)).toHaveText('149 of 149 questions');
  });

  test('every catalogue question is a new row, in catalogue order', async ({ page }) => {
    const rows = await rowTexts(rowsIn(page));
    expect(rows).toHaveLength(149);
    expect(rows[0]).toEqual({
      mark: '○', id: '217.', title: 'Contains Duplicate', difficulty: 'Easy', topics: ['Array', 'Hash Table'], due: 'New',
      href: '/leetcode/tracker/questions/detail/?id=217',
    });
    expect(rows.at(-1)?.title).toBe('Reverse Integer');
    expect(rows.every((r) => r.mark === '○' && r.due === 'New')).toBe(true);
  });

  test('the text filter: any case, spaces only, and a trailing space', async ({ page }) => {
    await filterField(page).pressSequentially('TrEe');
    await expect(subtitle(page)).toHaveText('18 of 149 questions');
    const tree = await titles(page);
    expect([tree[0], tree.at(-1)]).toEqual(['Invert Binary Tree', 'Min Cost to Connect All Points']);

    await filterField(page).fill('   ');
    await expect(subtitle(page)).toHaveText('149 of 149 questions');

    await filterField(page).fill('sum ');
    await expect(subtitle(page)).toHaveText('3 of 149 questions');
    expect(await titles(page)).toEqual(['Two Sum II - Input Array Is Sorted', 'Combination Sum II', 'Sum of Two Integers']);
  });

  test('difficulty and category combine; "Solving" shows the empty line', async ({ page }) => {
    await difficultyChip(page, 'Hard').click();
    await expect(difficultyChip(page, 'Hard')).toHaveAttribute('aria-pressed', 'true');
    await expect(difficultyChip(page, 'All')).toHaveAttribute('aria-pressed', 'false');
    await category(page).selectOption('Trees');
    await expect(subtitle(page)).toHaveText('2 of 149 questions');
    expect(await rowIds(rowsIn(page))).toEqual([124, 297]);

    await difficultyChip(page, 'All').click();
    await category(page).selectOption('All');
    await statusButton(page, 'Solving').click();
    await expect(subtitle(page)).toHaveText('0 of 149 questions');
    await expect(page.getByText('No questions match your filters.')).toBeVisible();
    await expect(rowsIn(page)).toHaveCount(0);
  });
});

test.describe('with progress and custom questions stored', () => {
  test.beforeEach(async ({ page }) => {
    await seedStorage(page, { 'lc-progress': mixedProgress(Date.now()), 'lc-custom-questions': CUSTOM_QUESTIONS });
    await page.goto(LIST);
    await expect(subtitle(page)).toHaveText('151 of 151 questions');
  });

  test('custom questions follow the catalogue, and their category joins the drop-down', async ({ page }) => {
    expect((await rowIds(rowsIn(page))).slice(-3)).toEqual([7, 2009, 1929]);
    const options = await category(page).locator('option').allTextContents();
    expect(options.slice(-2)).toEqual(['Bit Manipulation', 'Array']);
    expect(options).toHaveLength(20);

    await category(page).selectOption('Array');
    await expect(subtitle(page)).toHaveText('2 of 151 questions');
    expect(await rowIds(rowsIn(page))).toEqual([2009, 1929]);
  });

  test('status choices read the records', async ({ page }) => {
    await statusButton(page, 'Solving').click();
    await expect(statusButton(page, 'Solving')).toHaveAttribute('aria-pressed', 'true');
    expect(await rowMarks(rowsIn(page))).toEqual(['● 217 Due', '✓ 1 in 3d', '● 1929 Due']);

    await statusButton(page, 'New').click();
    await expect(subtitle(page)).toHaveText('147 of 151 questions');
    const fresh = await rowMarks(rowsIn(page));
    expect(fresh).toContain('○ 49 New');
    expect(fresh.filter((m) => /^○ \d+ New$/.test(m))).toHaveLength(147);

    // A "solved" record shows only under "All": a check mark and no due text.
    await statusButton(page, 'All').click();
    await filterField(page).fill('valid parentheses');
    expect(await rowMarks(rowsIn(page))).toEqual(['✓ 20']);
  });

  test('a long title is cut with an ellipsis on one line', async ({ page }) => {
    const title = rowsIn(page).filter({ hasText: '2009.' }).locator('.question-row-title');
    await expect(title).toHaveText(LONG_TITLE);
    const box = await title.evaluate((el) => {
      const style = getComputedStyle(el);
      return { cut: el.scrollWidth > el.clientWidth, overflow: style.textOverflow, height: el.getBoundingClientRect().height, line: parseFloat(style.lineHeight) };
    });
    expect(box).toEqual({ cut: true, overflow: 'ellipsis', height: box.line, line: 20 });
  });

  test('a row moves to the detail page inside the document', async ({ page }) => {
    await markDocument(page);
    await rowsIn(page).filter({ hasText: 'Concatenation of Array' }).click();
    await expect(page).toHaveURL(/\/leetcode\/tracker\/questions\/detail\/\?id=1929$/);
    await expect(page.getByRole('heading', { level: 1 })).toHaveText('Concatenation of Array');
    expect(await stillSameDocument(page)).toBe(true);
  });
});

test('an unreadable progress value leaves the map empty while the custom questions still arrive', async ({ page }) => {
  await seedStorage(page, { 'lc-custom-questions': CUSTOM_QUESTIONS }, { 'lc-progress': '{"1": {' });
  await page.goto(LIST);
  await expect(subtitle(page)).toHaveText('151 of 151 questions');
  expect((await rowMarks(rowsIn(page))).every((m) => m.startsWith('○') && m.endsWith('New'))).toBe(true);
});

test('a long list draws rows as the reader nears its end, and starts over when the filter changes', async ({ page }) => {
  const many = Array.from({ length: 400 }, (_, i) => ({
    id: 5000 + i, title: `Practice Problem ${i}`, slug: `practice-problem-${i}`, difficulty: 'Medium', topics: ['Array'], category: 'Array',
  }));
  await seedStorage(page, { 'lc-custom-questions': many });
  await page.goto(LIST);
  await expect(subtitle(page)).toHaveText('549 of 549 questions');
  const drawn = await rowsIn(page).count();
  expect(drawn).toBeLessThan(549);

  await expect
    .poll(async () => {
      await page.mouse.wheel(0, 20_000);
      return rowsIn(page).count();
    })
    .toBe(549);
  expect((await rowIds(rowsIn(page))).at(-1)).toBe(5399);

  await filterField(page).fill('practice');
  await expect(subtitle(page)).toHaveText('400 of 549 questions');
  expect(await rowsIn(page).count()).toBeLessThan(400);
});
