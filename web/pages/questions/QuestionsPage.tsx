// Every tracked question, narrowed by text, difficulty, status, category and list.
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import { getAllProgress, isStarted, type ProgressMap, type Question } from '../../tracker';
import { PageHeading } from '../shared/PageHeading';
import { QuestionRow } from '../shared/QuestionRow';
import { recordFor } from '../../tracker';
import { concealsDetails } from '../shared/interviewMode';
import { useInterviewMode } from '../shared/useInterviewMode';
import { useLoaded } from '../shared/useLoaded';
import { AddToList } from '../shared/AddToList';
import { useListChoices } from '../shared/useListChoices';
import { ListTools } from './ListTools';
import { UserListRows } from './UserListRows';
import { categoryList } from './categoryList';
import { FIRST_WINDOW, grownWindow, windowLimit } from './listWindow';
import { shownQuestions, type DifficultyChoice, type StatusChoice } from './questionFilter';
import './questions.css';

const DIFFICULTIES: readonly DifficultyChoice[] = ['All', 'Easy', 'Medium', 'Hard'];
const STATUSES: readonly { label: string; value: StatusChoice }[] = [
  { label: 'All', value: 'all' },
  { label: 'New', value: 'not_started' },
  { label: 'Solving', value: 'reviewing' },
];

export default function QuestionsPage() {
  const interviewMode = useInterviewMode();
  // The two reads are independent; a failed one leaves its part as it started, silently.
  const progress = useLoaded<ProgressMap>(getAllProgress, {});
  const [version, setVersion] = useState(0);
  const { choices, tracked } = useListChoices(version);
  const [listId, setListId] = useState('');
  const [text, setText] = useState('');
  const [difficulty, setDifficulty] = useState<DifficultyChoice>('All');
  const [status, setStatus] = useState<StatusChoice>('all');
  const [category, setCategory] = useState('All');
  const [listWindow, setListWindow] = useState(FIRST_WINDOW);
  const listEnd = useRef<HTMLDivElement>(null);

  const chosen = choices.find((c) => c.id === listId);
  // A list shows its tracked questions in its own order; its progress counts all of them.
  const listed = useMemo(() => {
    if (!chosen) return tracked;
    const ids = new Set(tracked.map((q) => q.id));
    return chosen.questions.filter((q) => ids.has(q.id));
  }, [chosen, tracked]);
  const listStarted = chosen ? chosen.questions.filter((q) => isStarted(progress, q)).length : 0;
  const categories = useMemo(() => categoryList(tracked), [tracked]);
  // Keys by position in the tracked list: stable while filtering, and unique even if a stored
  // custom question repeats an id.
  const keys = useMemo(() => new Map(tracked.map((q, i) => [q, i])), [tracked]);
  const shown = useMemo(
    () => shownQuestions(listed, progress, { text, difficulty, status, category }),
    [listed, progress, text, difficulty, status, category],
  );
  const filterKey = JSON.stringify([text, difficulty, status, category, listId, listed.length]);
  const unfiltered = text.trim() === '' && difficulty === 'All' && status === 'all' && category === 'All';
  const listChanged = (next?: string) => {
    if (next !== undefined) setListId(next);
    setVersion((v) => v + 1);
  };
  const limit = windowLimit(listWindow, filterKey);
  const more = shown.length > limit;

  // A fresh observer per window size reports at once whether the end is still near, so a
  // jump to the bottom keeps growing the list until it reaches the reader.
  useEffect(() => {
    const end = listEnd.current;
    if (!more || !end) return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((e) => e.isIntersecting)) setListWindow((w) => grownWindow(w, filterKey));
      },
      { rootMargin: '1200px 0px' },
    );
    observer.observe(end);
    return () => observer.disconnect();
  }, [more, limit, filterKey]);

  return (
    <div class="page-column questions">
      {/* One text node, so the first paint hydrates cleanly. */}
      <PageHeading title="Questions" subtitle={`${shown.length} of ${tracked.length} questions`} />
      {chosen && (
        <p class="questions-list-progress" role="status">{`${chosen.name}: ${listStarted} of ${chosen.questions.length} solved`}</p>
      )}

      <input
        class="text-field text-field-page"
        type="text"
        placeholder="Filter your questions..."
        data-shortcut="filter"
        aria-label="Filter your questions"
        value={text}
        onInput={(e) => setText(e.currentTarget.value)}
      />

      <div class="questions-chips" role="group" aria-label="Difficulty">
        {DIFFICULTIES.map((d) => (
          <button
            type="button"
            class={d === difficulty ? 'questions-chip btn-grad' : 'questions-chip'}
            aria-pressed={d === difficulty}
            onClick={() => setDifficulty(d)}
          >
            {d}
          </button>
        ))}
      </div>

      <div class="questions-statuses" role="group" aria-label="Status">
        {STATUSES.map((s) => (
          <button
            type="button"
            class={s.value === status ? 'questions-status questions-status-chosen' : 'questions-status'}
            aria-pressed={s.value === status}
            onClick={() => setStatus(s.value)}
          >
            {s.label}
          </button>
        ))}
      </div>

      <div class="questions-selects">
        <select
          class="questions-category"
          aria-label="Category"
          value={category}
          onChange={(e) => setCategory(e.currentTarget.value)}
        >
          {categories.map((c) => (
            <option value={c}>{c}</option>
          ))}
        </select>
        <select class="questions-category" aria-label="List" value={listId} onChange={(e) => setListId(e.currentTarget.value)}>
          <option value="">Any list</option>
          {choices.map((c) => (
            <option value={c.id}>{c.name}</option>
          ))}
        </select>
      </div>

      <ListTools chosen={chosen} onChanged={listChanged} />

      {chosen?.kind === 'user' && unfiltered && shown.length > 0 ? (
        <UserListRows listId={chosen.id} questions={shown} progress={progress} interviewMode={interviewMode} onChanged={() => listChanged()} />
      ) : shown.length > 0 ? (
        <div class="questions-rows">
          {shown.slice(0, limit).map((q) => (
            chosen ? (
              <div key={keys.get(q)} class="questions-listed-row">
                <QuestionRow question={q} record={recordFor(progress, q.id)} concealed={concealsDetails(recordFor(progress, q.id), interviewMode)} />
                <AddToList slug={q.slug} title={q.title} onChanged={() => listChanged()} />
              </div>
            ) : (
              <QuestionRow
                key={keys.get(q)}
                question={q}
                record={recordFor(progress, q.id)}
                concealed={concealsDetails(recordFor(progress, q.id), interviewMode)}
              />
            )
          ))}
          {more && <div ref={listEnd} class="questions-list-end" aria-hidden="true" />}
        </div>
      ) : (
        <p class="questions-empty">{chosen?.kind === 'user' && chosen.questions.length === 0 ? 'This list is empty: add questions with "Add to list..." on a question.' : 'No questions match your filters.'}</p>
      )}
    </div>
  );
}
