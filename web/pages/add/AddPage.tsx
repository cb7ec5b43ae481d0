// Add questions: search the whole problem set and add problems to the tracker as custom
// questions. The search waits for a pause in typing; a started search always runs to its end.
import type { JSX } from 'preact';
import { useEffect, useMemo, useReducer, useRef, useState } from 'preact/hooks';
import { searchProblems } from '../../services/search';
import { CATALOGUE, addCustomQuestion, getCustomQuestions, type Question } from '../../tracker';
import { PageHeading } from '../shared/PageHeading';
import './add.css';
import { initialSearchState, isBlank, searchReducer, searchView, trackedIds } from './searchState';

const SEARCH_DELAY_MS = 500;

function ResultRow({ entry, added, onAdd }: { entry: Question; added: boolean; onAdd: () => void }) {
  return (
    <li class="add-result">
      <div class="add-result-main">
        <div class="add-result-line">
          <span class="add-result-id">{entry.id}.</span>
          <span class="add-result-title">{entry.title}</span>
        </div>
        <span class={`difficulty-badge difficulty-${entry.difficulty.toLowerCase()}`}>{entry.difficulty}</span>
      </div>
      {added ? (
        <span class="add-added">✓ Added</span>
      ) : (
        <button type="button" class="btn-outline add-button" onClick={onAdd}>
          Add
        </button>
      )}
    </li>
  );
}

export default function AddPage() {
  const [state, dispatch] = useReducer(searchReducer, initialSearchState);
  const [custom, setCustom] = useState<Question[]>([]);
  const field = useRef<HTMLInputElement>(null);
  const pending = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const searchCount = useRef(0);
  const shown = useRef(true);

  useEffect(() => {
    field.current?.focus();
    getCustomQuestions().then(
      (list) => shown.current && setCustom(list),
      () => undefined, // the page keeps what it showed
    );
    return () => {
      shown.current = false;
      clearTimeout(pending.current);
    };
  }, []);

  const tracked = useMemo(() => trackedIds(CATALOGUE, custom), [custom]);

  function runSearch(text: string) {
    pending.current = undefined;
    const search = ++searchCount.current;
    dispatch({ type: 'started', search });
    searchProblems(text).then(
      (results) => shown.current && dispatch({ type: 'succeeded', search, results }),
      () => shown.current && dispatch({ type: 'failed', search }),
    );
  }

  function onInput(event: JSX.TargetedEvent<HTMLInputElement>) {
    const text = event.currentTarget.value;
    dispatch({ type: 'changed', text });
    clearTimeout(pending.current);
    pending.current = isBlank(text) ? undefined : setTimeout(() => runSearch(text), SEARCH_DELAY_MS);
  }

  async function add(entry: Question) {
    try {
      const list = await addCustomQuestion(entry);
      if (shown.current) setCustom(list);
    } catch {
      // Nothing is shown; the row keeps its "Add" button.
    }
  }

  const view = searchView(state);
  return (
    <div class="page-column add-page">
      <PageHeading title="Add Questions" subtitle="Search LeetCode's full problem set — not limited to the built-in 149." />
      <section class="glass add-panel">
        <input
          ref={field}
          type="text"
          class="text-field text-field-page"
          placeholder="e.g. binary tree, two sum..."
          data-shortcut="filter"
          aria-label="Search LeetCode problems"
          value={state.query}
          onInput={onInput}
        />
        {view.searching && <p class="add-note busy-pulse">Searching...</p>}
        {view.error !== '' && (
          <p class="add-error" role="alert">
            {view.error}
          </p>
        )}
        {view.results.length > 0 && (
          <ul class="add-results">
            {view.results.map((entry) => (
              <ResultRow key={entry.id} entry={entry} added={tracked.has(entry.id)} onAdd={() => void add(entry)} />
            ))}
          </ul>
        )}
        {view.noResults && <p class="add-note">No results found.</p>}
        {view.hint && <p class="add-note add-hint">Start typing to search LeetCode's problem set.</p>}
      </section>
    </div>
  );
}
