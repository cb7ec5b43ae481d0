import { describe, expect, it } from 'vitest';
import type { Question } from '../../tracker';
import {
  SEARCH_FAILED_TEXT,
  initialSearchState,
  searchReducer,
  searchView,
  trackedIds,
  type SearchAction,
  type SearchState,
} from './searchState';

const entry = (id: number): Question => ({
  id,
  title: `Problem ${id}`,
  slug: `problem-${id}`,
  difficulty: 'Easy',
  topics: [],
  category: 'General',
});

const run = (actions: SearchAction[], from: SearchState = initialSearchState) => actions.reduce(searchReducer, from);
const ids = (state: SearchState) => state.results.map((r) => r.id);

describe('searchReducer', () => {
  it.each<[string, SearchAction[], { results: number[]; searching: boolean; error: string }]>([
    [
      'a search shows its entries',
      [{ type: 'changed', text: 'two' }, { type: 'started', search: 1 }, { type: 'succeeded', search: 1, results: [entry(1)] }],
      { results: [1], searching: false, error: '' },
    ],
    [
      'previous results stay while the next search runs',
      [
        { type: 'started', search: 1 },
        { type: 'succeeded', search: 1, results: [entry(1)] },
        { type: 'changed', text: 'two s' },
        { type: 'started', search: 2 },
      ],
      { results: [1], searching: true, error: '' },
    ],
    [
      'a failure keeps the previous results under the error text',
      [
        { type: 'started', search: 1 },
        { type: 'succeeded', search: 1, results: [entry(1)] },
        { type: 'started', search: 2 },
        { type: 'failed', search: 2 },
      ],
      { results: [1], searching: false, error: SEARCH_FAILED_TEXT },
    ],
    [
      'the next search empties the error text when it starts',
      [{ type: 'started', search: 1 }, { type: 'failed', search: 1 }, { type: 'started', search: 2 }],
      { results: [], searching: true, error: '' },
    ],
    [
      'an older answer arriving after a newer one is not shown',
      [
        { type: 'started', search: 1 },
        { type: 'started', search: 2 },
        { type: 'succeeded', search: 2, results: [entry(2)] },
        { type: 'succeeded', search: 1, results: [entry(1)] },
      ],
      { results: [2], searching: false, error: '' },
    ],
    [
      'an older answer arriving first is shown while the newer one runs',
      [
        { type: 'started', search: 1 },
        { type: 'started', search: 2 },
        { type: 'succeeded', search: 1, results: [entry(1)] },
      ],
      { results: [1], searching: true, error: '' },
    ],
    [
      'emptying the field clears the results and ignores the running search',
      [
        { type: 'started', search: 1 },
        { type: 'succeeded', search: 1, results: [entry(1)] },
        { type: 'started', search: 2 },
        { type: 'changed', text: '' },
        { type: 'succeeded', search: 2, results: [entry(2)] },
      ],
      { results: [], searching: false, error: '' },
    ],
    [
      'emptying the field during a search keeps it busy until that search ends',
      [{ type: 'changed', text: 'two' }, { type: 'started', search: 1 }, { type: 'changed', text: '' }],
      { results: [], searching: true, error: '' },
    ],
    [
      'a search that fails after the field was emptied still shows its failure',
      [{ type: 'started', search: 1 }, { type: 'changed', text: '' }, { type: 'failed', search: 1 }],
      { results: [], searching: false, error: SEARCH_FAILED_TEXT },
    ],
    [
      'a newer search after emptying shows its own results; the older answer stays away',
      [
        { type: 'started', search: 1 },
        { type: 'changed', text: '' },
        { type: 'changed', text: 'three' },
        { type: 'started', search: 2 },
        { type: 'succeeded', search: 2, results: [entry(2)] },
        { type: 'succeeded', search: 1, results: [entry(1)] },
      ],
      { results: [2], searching: false, error: '' },
    ],
    [
      'an older answer arriving after emptying and a newer start is not shown',
      [
        { type: 'started', search: 1 },
        { type: 'changed', text: '' },
        { type: 'changed', text: 'three' },
        { type: 'started', search: 2 },
        { type: 'succeeded', search: 1, results: [entry(1)] },
      ],
      { results: [], searching: true, error: '' },
    ],
  ])('%s', (_name, actions, expected) => {
    const state = run(actions);
    expect({ results: ids(state), searching: state.searching, error: state.error }).toEqual(expected);
  });
});

describe('searchView', () => {
  it.each<[string, Partial<SearchState>, { noResults: boolean; hint: boolean }]>([
    ['first paint', {}, { noResults: false, hint: true }],
    ['only spaces', { query: '   ' }, { noResults: false, hint: true }],
    ['a query without results', { query: 'zzz' }, { noResults: true, hint: false }],
    ['a query while searching', { query: 'zzz', searching: true }, { noResults: false, hint: false }],
    ['a query after a failure', { query: 'zzz', error: SEARCH_FAILED_TEXT }, { noResults: false, hint: false }],
    ['a query with results', { query: 'two', results: [entry(1)] }, { noResults: false, hint: false }],
  ])('%s', (_name, state, expected) => {
    const view = searchView({ ...initialSearchState, ...state });
    expect({ noResults: view.noResults, hint: view.hint }).toEqual(expected);
  });
});

describe('trackedIds', () => {
  it('holds catalogue and custom ids alike', () => {
    const tracked = trackedIds([entry(1), entry(217)], [entry(653)]);
    expect([1, 217, 653, 2].map((id) => tracked.has(id))).toEqual([true, true, true, false]);
  });
});
