// No text drawn over another element's text, and no text cut off by a box that clips it, on
// every page state in both panel schemes. Layout is the same in both glass modes, so one
// is enough here; the real window runs the same script (e2e/page_checks.test.mjs).
import { expect, test } from '@playwright/test';
import { overlapsAndClips, reach } from './fixtures/pageChecks';
import { PAGE_STATES } from './fixtures/pageStates.mjs';
import { startAiService, type AiService } from './mocks/ai-service.mjs';
import { startSearchService, type SearchService } from './mocks/search-service.mjs';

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

for (const scheme of ['light', 'dark'] as const)
  test.describe(`${scheme} panels`, () => {
    for (const state of PAGE_STATES)
      test(`${state.name}: no text over text, none cut off`, async ({ page }) => {
        search.behave(state.search ?? {});
        await reach(page, state, scheme, 'painted');
        const { overlapping, clipped } = await overlapsAndClips(page);
        expect.soft(overlapping, 'texts drawn over each other').toEqual([]);
        expect.soft(clipped, 'texts cut off by their box').toEqual([]);
      });
  });
