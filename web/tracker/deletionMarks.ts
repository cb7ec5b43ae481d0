// Deletion markers: when the pages remove progress records, custom questions or study lists, the marker
// names each one with the time it went, and a record that is written again loses its marker.
// The host's merge of another machine's copy honours them; markers expire there after 90 days.
import { isPlainObject } from './progressShape';
import { CUSTOM_QUESTIONS_KEY, PROGRESS_KEY, STUDY_LISTS_KEY } from './trackerKeys';

type DeletionMarks = Record<string, Record<string, string>>;

/** The ids a value holds, as the markers name them: progress map members, custom question
 * ids, study list ids. */
function namesIn(key: string, value: unknown): Set<string> {
  if (key === PROGRESS_KEY || key === STUDY_LISTS_KEY) return new Set(isPlainObject(value) ? Object.keys(value) : []);
  const names = new Set<string>();
  if (Array.isArray(value)) {
    for (const question of value) {
      if (isPlainObject(question) && typeof question.id === 'number') names.add(JSON.stringify(question.id));
    }
  }
  return names;
}

/** The markers after the values went from `before` to `after` at `now`; other members of the
 * stored markers are kept as they are. */
export function marksAfterChange(
  stored: unknown,
  before: Record<string, unknown>,
  after: Record<string, unknown>,
  now: string,
): DeletionMarks {
  const marks: DeletionMarks = {};
  if (isPlainObject(stored)) {
    for (const [key, value] of Object.entries(stored)) {
      if (isPlainObject(value)) marks[key] = Object.fromEntries(Object.entries(value).filter(([, t]) => typeof t === 'string')) as Record<string, string>;
    }
  }
  for (const key of [PROGRESS_KEY, CUSTOM_QUESTIONS_KEY, STUDY_LISTS_KEY]) {
    if (!(key in after)) continue;
    const kept = namesIn(key, after[key]);
    const byKey = { ...(marks[key] ?? {}) };
    for (const name of namesIn(key, before[key])) {
      if (!kept.has(name)) byKey[name] = now;
    }
    for (const name of kept) delete byKey[name];
    if (Object.keys(byKey).length || marks[key]) marks[key] = byKey;
  }
  return marks;
}
