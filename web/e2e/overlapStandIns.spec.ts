// The overlap checks of overlap.spec.ts on the states that ask the search or AI service.
import { test } from '@playwright/test';
import { overlapTests, statesWith } from './fixtures/pageCheckTests';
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

overlapTests(statesWith(true), (state) => search.behave(state.search ?? {}));
