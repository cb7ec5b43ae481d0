// Every text readable against what lies behind it (WCAG 2.2 AA: 4.5:1, 3:1 for large text),
// on every page state, in both glass modes (blurred, and the painted fill the host uses
// without compositing) and both panel schemes. Two judges: axe-core's colour-contrast rule,
// and our own blend of the backgrounds, which also sees the text on glass.
import { expect, test, type Page } from '@playwright/test';
import { axeContrastViolations, settled, textsShortOfAA } from './fixtures/contrast';
import { openRoute } from './fixtures/openRoute';
import { seedStorage } from './fixtures/seedStorage';
import { CUSTOM_QUESTIONS, mixedProgress } from './fixtures/trackerSeed';
import { startAiService, type AiService } from './mocks/ai-service.mjs';
import { startSearchService, type SearchService } from './mocks/search-service.mjs';

const TRACKER = '/leetcode/tracker/';
const KEY = 'AIza-contrast';

let ai: AiService;
let search: SearchService;
test.beforeAll(async () => {
  ai = await startAiService({ port: 18432 });
  search = await startSearchService({ port: 18431 });
});
test.afterAll(async () => {
  await ai.close();
  await search.close();
});

type Scheme = 'light' | 'dark';
type Glass = 'composited' | 'painted';

/** Opens the page with tracker values and the look's panel scheme in place. */
async function open(page: Page, path: string, scheme: Scheme, values: Record<string, unknown> = {}): Promise<void> {
  const settings = { geminiApiKey: KEY, ...(scheme === 'dark' ? { panels: 'dark' } : {}) };
  await seedStorage(page, { 'lc-settings': settings, 'mirevo-look': scheme === 'dark' ? { panels: 'dark' } : {}, ...values });
  await openRoute(page, path);
}

const rows = () => ({ 'lc-progress': mixedProgress(Date.now()), 'lc-custom-questions': CUSTOM_QUESTIONS });

const STATES: [string, (page: Page, scheme: Scheme) => Promise<void>][] = [
  ['showcase', (page, scheme) => open(page, '/leetcode/', scheme)],
  [
    'dashboard, empty',
    async (page, scheme) => {
      await open(page, TRACKER, scheme);
      await expect(page.getByText('Start tracking your progress')).toBeVisible();
    },
  ],
  [
    'dashboard, with rows',
    async (page, scheme) => {
      await open(page, TRACKER, scheme, rows());
      await expect(page.locator('.question-row').first()).toBeVisible();
    },
  ],
  [
    'questions list, filtered',
    async (page, scheme) => {
      await open(page, `${TRACKER}questions/`, scheme, rows());
      await page.getByRole('group', { name: 'Difficulty' }).getByRole('button', { name: 'Medium', exact: true }).click();
      await page.getByPlaceholder('Filter your questions...').fill('a');
      await expect(page.locator('.question-row').first()).toBeVisible();
    },
  ],
  [
    'questions list, empty',
    async (page, scheme) => {
      await open(page, `${TRACKER}questions/`, scheme, rows());
      await page.getByPlaceholder('Filter your questions...').fill('no such question');
      await expect(page.getByText('No questions match your filters.')).toBeVisible();
    },
  ],
  [
    'detail, AI messages and the schedule dialog',
    async (page, scheme) => {
      await open(page, `${TRACKER}questions/detail/?id=217`, scheme, rows());
      await page.getByRole('button', { name: 'Give me a hint' }).click();
      await expect(page.getByRole('log').locator('.detail-bubble-assistant')).toHaveCount(1);
      await page.getByRole('button', { name: 'Update Recap' }).click();
      await expect(page.getByRole('dialog')).toBeVisible();
    },
  ],
  [
    'add, results and an error',
    async (page, scheme) => {
      search.behave({});
      await open(page, `${TRACKER}add/`, scheme);
      await page.getByPlaceholder('e.g. binary tree, two sum...').fill('two sum');
      await expect(page.getByRole('listitem')).toHaveCount(3);
      await expect(page.getByText('✓ Added').first()).toBeVisible();
      search.behave({ mode: 'fail' });
      await page.getByPlaceholder('e.g. binary tree, two sum...').fill('two sum iv');
      await expect(page.getByText('Search failed. Try again.')).toBeVisible();
    },
  ],
  ['settings', (page, scheme) => open(page, `${TRACKER}settings/`, scheme)],
];

for (const scheme of ['light', 'dark'] as const)
  for (const glass of ['composited', 'painted'] as const)
    test.describe(`${scheme} panels, ${glass} glass`, () => {
      test.beforeEach(async ({ page }) => {
        await page.setViewportSize({ width: 900, height: 700 });
        if (glass === 'painted')
          await page.addInitScript(() => Object.defineProperty(window, '__MIREVO_RENDER_MODE__', { value: 'painted' }));
      });

      for (const [name, reach] of STATES)
        test(`${name}: every text meets AA`, async ({ page }) => {
          await reach(page, scheme);
          await expect(page.locator('html')).toHaveAttribute('data-glass', glass);
          await expect(page.locator('html')).toHaveClass(scheme === 'dark' ? /\bdark\b/ : /^(?!.*\bdark\b)/);
          await settled(page);
          expect.soft(await textsShortOfAA(page), 'texts short of AA, blended').toEqual([]);
          expect.soft(await axeContrastViolations(page), 'axe-core color-contrast').toEqual([]);
        });
    });
