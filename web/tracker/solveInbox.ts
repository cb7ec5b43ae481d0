// Solves picked up from LeetCode that wait for the user's rating, and when to ask again.
// Pure rules here; the checker and the dashboard do the reading and writing.
import type { ProgressMap, ProgressRecord } from './progressTypes';
import type { Question } from './questionTypes';

export interface InboxItem {
  submissionId: string;
  slug: string;
  /** The title LeetCode gave, shown while the tracker does not know the slug. */
  title: string;
  solvedAt: number;
}

export interface InboxState {
  /** The name the state belongs to; a new name starts afresh. */
  username: string;
  items: InboxItem[];
  /** Submission ids already offered, confirmed or passed over, newest last. */
  seen: string[];
  lastCheckAt: number | null;
  /** The last request, whatever came of it. */
  lastAttemptAt: number | null;
  /** Failed checks in a row. */
  failures: number;
  lastError: string | null;
}

const MINUTE = 60_000;
export const CHECK_EVERY_MS = 30 * MINUTE;
export const MIN_GAP_MS = 5 * MINUTE;
export const MAX_BACKOFF_MS = 6 * 60 * MINUTE;
// The service may list a submission a little after it was accepted.
const LATE_LISTING_MS = 60 * MINUTE;
// Enough to cover every answer (20 entries) many times over.
const SEEN_LIMIT = 500;

export function emptyInbox(username = ''): InboxState {
  return { username, items: [], seen: [], lastCheckAt: null, lastAttemptAt: null, failures: 0, lastError: null };
}

/** A stored value read back, with anything malformed replaced by the empty state. */
export function inboxOf(value: unknown): InboxState {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return emptyInbox();
  const v = value as Record<string, unknown>;
  const time = (t: unknown) => (typeof t === 'number' && Number.isFinite(t) ? t : null);
  const items = Array.isArray(v.items)
    ? v.items.filter(
        (i): i is InboxItem =>
          typeof i === 'object' &&
          i !== null &&
          typeof i.submissionId === 'string' &&
          typeof i.slug === 'string' &&
          typeof i.title === 'string' &&
          typeof i.solvedAt === 'number',
      )
    : [];
  return {
    username: typeof v.username === 'string' ? v.username : '',
    items,
    seen: Array.isArray(v.seen) ? v.seen.filter((s): s is string => typeof s === 'string') : [],
    lastCheckAt: time(v.lastCheckAt),
    lastAttemptAt: time(v.lastAttemptAt),
    failures: typeof v.failures === 'number' && v.failures > 0 ? Math.floor(v.failures) : 0,
    lastError: typeof v.lastError === 'string' ? v.lastError : null,
  };
}

/** The tracked question with this slug: the slug as stored, never one derived from the title. */
export function questionForSlug(slug: string, questions: readonly Question[]): Question | undefined {
  return questions.find((q) => q.slug === slug);
}

function sameLocalDay(a: number, b: number): boolean {
  const x = new Date(a);
  const y = new Date(b);
  return x.getFullYear() === y.getFullYear() && x.getMonth() === y.getMonth() && x.getDate() === y.getDate();
}

/** Whether the record already holds a solve or review on the local day of `at`. */
export function recordedOnDay(record: ProgressRecord | null | undefined, at: number): boolean {
  if (!record) return false;
  const dates = [record.solvedAt, ...(Array.isArray(record.reviewHistory) ? record.reviewHistory.map((e) => e?.date) : [])];
  return dates.some((d) => typeof d === 'string' && !Number.isNaN(Date.parse(d)) && sameLocalDay(Date.parse(d), at));
}

export interface SolveSeen {
  submissionId: string;
  title: string;
  slug: string;
  solvedAt: number;
}

/** The state after a successful check that returned `solves`. */
export function applyCheck(
  state: InboxState,
  solves: readonly SolveSeen[],
  questions: readonly Question[],
  progress: ProgressMap,
  now: number,
): InboxState {
  const seen = new Set(state.seen);
  const items = [...state.items];
  const since = state.lastCheckAt === null ? -Infinity : state.lastCheckAt - LATE_LISTING_MS;
  // Oldest first, so a question solved twice keeps its latest submission.
  for (const solve of [...solves].sort((a, b) => a.solvedAt - b.solvedAt)) {
    if (seen.has(solve.submissionId) || solve.solvedAt < since) continue;
    seen.add(solve.submissionId);
    const question = questionForSlug(solve.slug, questions);
    if (question && recordedOnDay(progress[String(question.id)], solve.solvedAt)) continue;
    const waiting = items.findIndex((i) => i.slug === solve.slug);
    if (waiting >= 0) items.splice(waiting, 1);
    items.push({ submissionId: solve.submissionId, slug: solve.slug, title: solve.title, solvedAt: solve.solvedAt });
  }
  return {
    ...state,
    items: items.sort((a, b) => b.solvedAt - a.solvedAt),
    seen: [...seen].slice(-SEEN_LIMIT),
    lastCheckAt: now,
    lastAttemptAt: now,
    failures: 0,
    lastError: null,
  };
}

export function applyFailure(state: InboxState, message: string, now: number): InboxState {
  return { ...state, lastAttemptAt: now, failures: state.failures + 1, lastError: message };
}

/** The item confirmed or dismissed: it leaves for good (its id stays seen). */
export function withoutItem(state: InboxState, submissionId: string): InboxState {
  return { ...state, items: state.items.filter((i) => i.submissionId !== submissionId) };
}

/**
 * When the next automatic check may run: every 30 minutes, never sooner than 5 minutes after
 * the last request, and after failures in a row twice as long each time, up to 6 hours.
 */
export function nextCheckAt(state: InboxState): number {
  if (state.lastAttemptAt === null) return 0;
  const wait =
    state.failures === 0 ? CHECK_EVERY_MS : Math.min(MIN_GAP_MS * 2 ** state.failures, MAX_BACKOFF_MS);
  return state.lastAttemptAt + Math.max(wait, MIN_GAP_MS);
}

const UNITS: readonly [Intl.RelativeTimeFormatUnit, number][] = [
  ['year', 365 * 24 * 60 * MINUTE],
  ['month', 30 * 24 * 60 * MINUTE],
  ['week', 7 * 24 * 60 * MINUTE],
  ['day', 24 * 60 * MINUTE],
  ['hour', 60 * MINUTE],
  ['minute', MINUTE],
];

/** "2 hours ago", "yesterday", "just now". */
export function timeAgo(at: number, now: number): string {
  const elapsed = now - at;
  if (elapsed < MINUTE) return 'just now';
  const format = new Intl.RelativeTimeFormat('en', { numeric: 'auto' });
  for (const [unit, size] of UNITS) {
    if (elapsed >= size) return format.format(-Math.floor(elapsed / size), unit);
  }
  return 'just now';
}
