// Joins two copies of the tracker without losing a review: records new here are added; for
// a record on both sides the review histories are joined by date without duplicates, the
// side with the later review decides the schedule, and differing notes keep both texts.
// The host's sync merge (host/data/tracker_merge.cpp) follows the same rules; one table,
// host/tests/fixtures/merge_cases.json, pins both.
import { isPlainObject } from './progressShape';
import type { TrackerValues } from './trackerFile';
import { CUSTOM_QUESTIONS_KEY, PROGRESS_KEY, SETTINGS_KEY } from './trackerKeys';

const NOTES_MARK = '--- Merged from another copy ---';

export interface MergeSummary {
  added: number;
  updated: number;
  conflicts: number;
  unchanged: number;
  questionsAdded: number;
}

interface MergeResult {
  values: Required<TrackerValues>;
  summary: MergeSummary;
}

type Json = unknown;
type JsonObject = Record<string, Json>;

function sameJson(a: Json, b: Json): boolean {
  if (a === b) return true;
  if (Array.isArray(a) && Array.isArray(b)) return a.length === b.length && a.every((item, i) => sameJson(item, b[i]));
  if (isPlainObject(a) && isPlainObject(b)) {
    const keys = Object.keys(a);
    return keys.length === Object.keys(b).length && keys.every((key) => key in b && sameJson(a[key], b[key]));
  }
  return false;
}

const dateOf = (entry: Json): string => (isPlainObject(entry) && typeof entry.date === 'string' ? entry.date : '');

// One review is one instant: the same date on both sides, or twice on one, is one entry.
function joinHistories(mine: Json[], theirs: Json[]): Json[] {
  const seen = new Set<string>();
  const joined: Json[] = [];
  for (const entry of [...mine, ...theirs]) {
    const date = dateOf(entry);
    if (date !== '') {
      if (seen.has(date)) continue;
      seen.add(date);
    }
    joined.push(entry);
  }
  // Timestamps share one fixed-width UTC form, so text order is time order.
  return joined.sort((a, b) => (dateOf(a) < dateOf(b) ? -1 : dateOf(a) > dateOf(b) ? 1 : 0));
}

const lastReview = (history: Json[]): string => history.reduce<string>((last, e) => (dateOf(e) > last ? dateOf(e) : last), '');

function joinNotes(mine: string, theirs: string): { notes: string; conflict: boolean } {
  if (mine === theirs || theirs === '' || mine.includes(theirs)) return { notes: mine, conflict: false };
  if (mine === '' || theirs.includes(mine)) return { notes: theirs, conflict: false };
  return { notes: `${mine}\n\n${NOTES_MARK}\n${theirs}`, conflict: true };
}

function earliest(a: Json, b: Json): Json {
  if (typeof a !== 'string') return typeof b === 'string' ? b : a;
  if (typeof b !== 'string') return a;
  return b < a ? b : a;
}

function mergeRecord(mine: JsonObject, theirs: JsonObject): { record: JsonObject; conflict: boolean } {
  const mineHistory = Array.isArray(mine.reviewHistory) ? mine.reviewHistory : [];
  const theirHistory = Array.isArray(theirs.reviewHistory) ? theirs.reviewHistory : [];
  const theirsLater = lastReview(theirHistory) > lastReview(mineHistory);
  const [decider, other] = theirsLater ? [theirs, mine] : [mine, theirs];
  const notes = joinNotes(typeof mine.notes === 'string' ? mine.notes : '', typeof theirs.notes === 'string' ? theirs.notes : '');
  const record: JsonObject = {
    ...other,
    ...decider,
    id: mine.id,
    notes: notes.notes,
    solvedAt: earliest(mine.solvedAt, theirs.solvedAt),
    reviewHistory: joinHistories(mineHistory, theirHistory),
  };
  return { record, conflict: notes.conflict };
}

/** `mine` may hold anything a store held; `theirs` has passed checkTrackerValues. */
export function mergeTracker(mine: TrackerValues, theirs: TrackerValues): MergeResult {
  const summary: MergeSummary = { added: 0, updated: 0, conflicts: 0, unchanged: 0, questionsAdded: 0 };

  const progress: JsonObject = isPlainObject(mine[PROGRESS_KEY]) ? { ...mine[PROGRESS_KEY] } : {};
  for (const [id, incoming] of Object.entries(theirs[PROGRESS_KEY] ?? {})) {
    const here = progress[id];
    if (here === undefined) {
      progress[id] = incoming;
      summary.added += 1;
    } else if (!isPlainObject(here)) {
      // A record here that no page can read gives way to a readable one.
      progress[id] = incoming;
      summary.updated += 1;
    } else {
      const { record, conflict } = mergeRecord(here, incoming as JsonObject);
      progress[id] = record;
      if (conflict) summary.conflicts += 1;
      else if (sameJson(record, here)) summary.unchanged += 1;
      else summary.updated += 1;
    }
  }

  const questions: Json[] = Array.isArray(mine[CUSTOM_QUESTIONS_KEY]) ? [...mine[CUSTOM_QUESTIONS_KEY]] : [];
  const known = new Set(questions.map((q) => (isPlainObject(q) ? q.id : undefined)));
  for (const question of theirs[CUSTOM_QUESTIONS_KEY] ?? []) {
    const id = (question as JsonObject).id;
    if (known.has(id)) continue;
    known.add(id);
    questions.push(question);
    summary.questionsAdded += 1;
  }

  // Settings here win; the other copy fills in what is missing, never the AI key.
  const { geminiApiKey: _key, ...theirSettings } = theirs[SETTINGS_KEY] ?? {};
  const mineSettings = isPlainObject(mine[SETTINGS_KEY]) ? mine[SETTINGS_KEY] : {};
  const settings: JsonObject = { ...theirSettings, ...mineSettings };

  return { values: { [PROGRESS_KEY]: progress, [CUSTOM_QUESTIONS_KEY]: questions, [SETTINGS_KEY]: settings }, summary };
}

/** "12 new, 3 updated, 1 conflict" */
export function mergeSummaryText(summary: MergeSummary): string {
  const parts = [`${summary.added} new`, `${summary.updated} updated`, `${summary.conflicts} ${summary.conflicts === 1 ? 'conflict' : 'conflicts'}`];
  if (summary.questionsAdded > 0) {
    parts.push(`${summary.questionsAdded} custom ${summary.questionsAdded === 1 ? 'question' : 'questions'} added`);
  }
  return parts.join(', ');
}
