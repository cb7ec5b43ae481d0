// The add questions page in Chromium against the test export: the preview server's search
// route asks a loopback stand-in of the problem-search service on the configured address.
import { expect, test, type Locator, type Page } from '@playwright/test';
import { pauseClock } from './fixtures/pauseClock';
import { seedStorage, stored } from './fixtures/seedStorage';
import { startSearchService, type SearchService } from './mocks/search-service.mjs';

const ADD = '/leetcode/tracker/add/';
const HINT = "Start typing to search LeetCode's problem set.";
const FAILED = 'Search failed. Try again.';

let service: SearchService;
test.beforeAll(async () => {
  service = await startSearchService({ port: 18431 });
});
test.afterAll(async () => {
  await service.close();
});
test.beforeEach(() => {
  service.behave({});
  service.requests.length = 0;
});

const searches = () => service.requests.filter((r) => r.method === 'GET' && r.path === '/problems').map((r) => r.search);
const field = (page: Page) => page.getByPlaceholder('e.g. binary tree, two sum...');
const rows = (page: Page) => page.getByRole('listitem');
const row = (page: Page, title: string): Locator => rows(page).filter({ has: page.getByText(title, { exact: true }) });

/** Opens the add page on an empty store; the field has the focus once the page is live. */
async function open(page: Page, values: Record<string, unknown> = {}): Promise<void> {
  await seedStorage(page, values);
  await page.goto(ADD);
  await expect(field(page)).toBeFocused();
}

async function search(page: Page, text: string, expectedRows: number): Promise<void> {
  await field(page).fill(text);
  await expect(rows(page)).toHaveCount(expectedRows);
}

test('opens with the focus in an empty field and the hint', async ({ page }) => {
  await open(page);
  await expect(page.getByRole('heading', { level: 1 })).toHaveText('Add Questions');
  await expect(page.getByText("Search LeetCode's full problem set — not limited to the built-in 149.")).toBeVisible();
  await expect(field(page)).toHaveValue('');
  await expect(page.getByText(HINT)).toBeVisible();

  // Reached by its navigation entry from another page, too.
  await page.getByRole('link', { name: /Dashboard/ }).click();
  await page.getByRole('link', { name: /Add Questions/ }).click();
  await expect(field(page)).toBeFocused();
  await expect(page.getByText(HINT)).toBeVisible();
});

test('five quick keystrokes start one search, 500 ms after the last, for the whole text', async ({ page }) => {
  await page.clock.install();
  await open(page);
  await pauseClock(page);
  await field(page).pressSequentially('two s');

  await page.clock.runFor(499);
  await expect(page.getByText('Searching...')).toHaveCount(0);
  expect(searches()).toEqual([]);

  await page.clock.runFor(1);
  await expect(rows(page)).toHaveCount(4);
  expect(searches()).toEqual(['two s']);
  await expect(rows(page)).toContainText(['1.Two Sum', '167.Two Sum II', '653.Two Sum IV', '2235.Add Two Integers']);
});

test('"Searching..." pulses while a search runs', async ({ page }) => {
  service.behave({ mode: 'hang' });
  await open(page);
  await field(page).fill('two');
  const busy = page.getByText('Searching...');
  await expect(busy).toBeVisible();
  await expect(busy).toHaveCSS('animation-name', 'busy-pulse');
  await expect(busy).toHaveCSS('animation-duration', '2s');
  await expect(page.getByText('No results found.')).toHaveCount(0);
});

test('a failed search shows its text above the earlier results, which stay', async ({ page }) => {
  await open(page);
  await search(page, 'two sum', 3);

  service.behave({ mode: 'fail' });
  await field(page).fill('two sum iv');
  const error = page.getByText(FAILED);
  await expect(error).toBeVisible();
  await expect(rows(page)).toHaveCount(3);
  const errorBox = await error.boundingBox();
  const listBox = await page.getByRole('list').boundingBox();
  expect(errorBox!.y + errorBox!.height).toBeLessThanOrEqual(listBox!.y);

  // The next search empties the text when it starts.
  service.behave({ mode: 'ok' });
  await field(page).fill('two sum iv');
  await expect(rows(page)).toHaveCount(1);
  await expect(error).toHaveCount(0);
});

test('an HTML answer from the service is a failed search, not a broken page', async ({ page }) => {
  service.behave({ mode: 'html' });
  await open(page);
  await field(page).fill('two');
  await expect(page.getByText(FAILED)).toBeVisible();
  await expect(page.getByText('No results found.')).toHaveCount(0);
});

test('a search without matches shows "No results found."', async ({ page }) => {
  await open(page);
  await field(page).fill('zzzz');
  await expect.poll(searches).toEqual(['zzzz']);
  await expect(page.getByText('Searching...')).toHaveCount(0);
  await expect(page.getByText('No results found.')).toBeVisible();
  await expect(rows(page)).toHaveCount(0);
});

for (const body of ['null', '42', '"waking up"', '[{"questionFrontendId":"1","title":"Two Sum"}]']) {
  test(`a JSON answer that is no object (${body}) reads "No results found."`, async ({ page }) => {
    service.behave({ mode: 'body', body });
    await open(page);
    await field(page).fill('two');
    await expect(page.getByText('No results found.')).toBeVisible();
    await expect(page.getByText(FAILED)).toHaveCount(0);
    await expect(rows(page)).toHaveCount(0);
  });
}

test('emptying the field during a search keeps "Searching..." until it ends, then shows its failure', async ({ page }) => {
  service.behave({ mode: 'held' });
  await open(page);
  await field(page).fill('two');
  const busy = page.getByText('Searching...');
  await expect(busy).toBeVisible();
  await expect.poll(() => service.heldCount).toBe(1);

  await field(page).fill('');
  await expect(page.getByText(HINT)).toBeVisible();
  await expect(busy).toBeVisible();

  service.release({ mode: 'fail' });
  await expect(page.getByText(FAILED)).toBeVisible();
  await expect(busy).toHaveCount(0);
  await expect(rows(page)).toHaveCount(0);
});

test('emptying the field shows the hint at once and cancels the waiting search; spaces count as empty', async ({ page }) => {
  await page.clock.install();
  await open(page);
  await search(page, 'two sum', 3);
  await pauseClock(page);

  await field(page).fill('two sum i');
  await field(page).fill('');
  await expect(page.getByText(HINT)).toBeVisible();
  await expect(rows(page)).toHaveCount(0);

  await field(page).fill('   ');
  await expect(page.getByText(HINT)).toBeVisible();
  await page.clock.runFor(2000);
  await expect(page.getByText('Searching...')).toHaveCount(0);
  await expect(page.getByText('No results found.')).toHaveCount(0);
  expect(searches()).toEqual(['two sum']);
});

test('"Add" stores the result as a custom question and the row reads "✓ Added"', async ({ page }) => {
  await open(page);
  await search(page, 'two sum', 3);

  // Catalogue problems count as added already.
  for (const title of ['Two Sum', 'Two Sum II - Input Array Is Sorted']) {
    await expect(row(page, title).getByText('✓ Added')).toBeVisible();
    await expect(row(page, title).getByRole('button', { name: 'Add' })).toHaveCount(0);
  }

  const bst = row(page, 'Two Sum IV - Input is a BST');
  await expect(bst.getByRole('button', { name: 'Add' })).toBeVisible();
  await bst.getByRole('button', { name: 'Add' }).click();
  await expect(bst.getByText('✓ Added')).toBeVisible();
  await expect(bst.getByRole('button')).toHaveCount(0);
  expect(await stored(page, 'lc-custom-questions')).toEqual([
    {
      id: 653,
      title: 'Two Sum IV - Input is a BST',
      slug: 'two-sum-iv-input-is-a-bst',
      difficulty: 'Easy',
      topics: ['Tree', 'Depth-First Search', 'Hash Table'],
      category: 'Tree',
    },
  ]);

  // A later search, and a later opening, find it added.
  await search(page, 'bst', 1);
  await expect(row(page, 'Two Sum IV - Input is a BST').getByText('✓ Added')).toBeVisible();
  await page.reload();
  await expect(field(page)).toBeFocused();
  await search(page, 'two sum iv', 1);
  await expect(row(page, 'Two Sum IV - Input is a BST').getByText('✓ Added')).toBeVisible();

  await page.getByRole('link', { name: /Questions/ }).first().click();
  await expect(page.getByText('Two Sum IV - Input is a BST')).toBeVisible();
});

test('a result without topics is added with the category "General"', async ({ page }) => {
  await open(page);
  await search(page, 'untagged', 2);
  await row(page, 'Untagged Puzzle').getByRole('button', { name: 'Add' }).click();
  await expect(row(page, 'Untagged Puzzle').getByText('✓ Added')).toBeVisible();
  expect(await stored(page, 'lc-custom-questions')).toEqual([
    { id: 3001, title: 'Untagged Puzzle', slug: 'untagged-puzzle', difficulty: 'Medium', topics: [], category: 'General' },
  ]);
});
