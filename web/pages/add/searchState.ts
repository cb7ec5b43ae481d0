// The add page's search state as a reducer, so the ordering rules are plain data in, data out.
// Searches are numbered as they start. An outcome counts only when no later search has been
// shown; so a slow answer never overwrites a newer one. Emptying the field clears the results
// and keeps the results of searches started before it from coming back, while the busy state
// and a failure still follow the search that runs.
import type { Question } from '../../tracker';

export const SEARCH_FAILED_TEXT = 'Search failed. Try again.';

export interface SearchState {
  query: string;
  results: Question[];
  searching: boolean;
  error: string;
  /** Number of the latest search started. */
  started: number;
  /** Outcomes of searches with this number or lower are no longer shown. */
  settled: number;
  /** Results of searches with this number or lower are not shown: the field was emptied since. */
  cleared: number;
}

export type SearchAction =
  | { type: 'changed'; text: string }
  | { type: 'started'; search: number }
  | { type: 'succeeded'; search: number; results: Question[] }
  | { type: 'failed'; search: number };

export const initialSearchState: SearchState = {
  query: '',
  results: [],
  searching: false,
  error: '',
  started: 0,
  settled: 0,
  cleared: 0,
};

export function isBlank(text: string): boolean {
  return text.trim() === '';
}

export function searchReducer(state: SearchState, action: SearchAction): SearchState {
  switch (action.type) {
    case 'changed':
      if (!isBlank(action.text)) return { ...state, query: action.text };
      return { ...state, query: action.text, results: [], cleared: state.started };
    case 'started':
      return { ...state, started: action.search, searching: true, error: '' };
    case 'succeeded':
    case 'failed': {
      if (action.search <= state.settled) return state;
      const searching = action.search === state.started ? false : state.searching;
      if (action.type === 'failed') return { ...state, error: SEARCH_FAILED_TEXT, searching, settled: action.search };
      const results = action.search <= state.cleared ? state.results : action.results;
      return { ...state, results, error: '', searching, settled: action.search };
    }
  }
}

/** What the panel shows under the field, top to bottom. */
interface SearchView {
  searching: boolean;
  error: string;
  results: Question[];
  noResults: boolean;
  hint: boolean;
}

export function searchView(state: SearchState): SearchView {
  const blank = isBlank(state.query);
  return {
    searching: state.searching,
    error: state.error,
    results: state.results,
    noResults: !state.searching && !blank && state.results.length === 0 && state.error === '',
    hint: blank,
  };
}

/** A result counts as added when a tracked question (catalogue or custom) has its id. */
export function trackedIds(catalogue: readonly { id: number }[], custom: readonly { id: number }[]): Set<number> {
  return new Set([...catalogue, ...custom].map((q) => q.id));
}
