// Every text readable against what lies behind it (WCAG 2.2 AA: 4.5:1, 3:1 for large text),
// on every page state, in both glass modes (blurred, and the painted fill the host uses
// without compositing) and both panel schemes. Three judges: axe-core's colour-contrast
// rule; our own blend of the backgrounds, which also sees the text on glass; and, for the
// controls the engine draws from its own theme, the screenshot. The same states and the
// same in-page script run in the real window (e2e/page_checks.test.mjs).
import { expect, test } from '@playwright/test';
import { axeContrastViolations, contrastShortfalls, reach } from './fixtures/pageChecks';
import { PAGE_STATES } from './fixtures/pageStates.mjs';
import { startAiService, type AiService } from './mocks/ai-service.mjs';
import { startSearchService, type SearchService } from './mocks/search-service.mjs';

const FIRST_SECTION = PAGE_STATES.find((s) => s.name.startsWith('settings, '));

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
  for (const glass of ['composited', 'painted'] as const)
    test.describe(`${scheme} panels, ${glass} glass`, () => {
      // Every text of Settings is checked from its first section on; the other sections in
      // view add the screenshot's judgement of their controls, which the glass does not change.
      for (const state of PAGE_STATES.filter((s) => glass === 'painted' || !s.name.startsWith('settings, ') || s === FIRST_SECTION))
        test(`${state.name}: every text meets AA`, async ({ page }) => {
          search.behave(state.search ?? {});
          await reach(page, state, scheme, glass);
          const { blended, drawn } = await contrastShortfalls(page);
          expect.soft(blended, 'texts short of AA, blended').toEqual([]);
          expect.soft(drawn, 'engine-drawn controls short of AA, on the screenshot').toEqual([]);
          expect.soft(await axeContrastViolations(page), 'axe-core color-contrast').toEqual([]);
        });
    });
