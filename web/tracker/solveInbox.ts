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
  /** Solves left out since the user last dismissed the word about it: the inbox keeps the newest only. */
  dropped: number;
}

const MINUTE = 60_000;
const CHECK_EVERY_MS = 30 * MINUTE;
export const MIN_GAP_MS = 5 * MINUTE;
export const MAX_BACKOFF_MS = 6 * 60 * MINUTE;
// The service may list a submission a little after it was accepted.
const LATE_LISTING_MS = 60 * MINUTE;
// Enough to cover every answer (20 entries) many times over.
const SEEN_LIMIT = 500;
/** The most solves the inbox holds; older ones give way, so the dashboard stays quick to draw. */
export const INBOX_LIMIT = 50;

export function emptyInbox(username = ''): InboxState {
  return { username, items: [], seen: [], lastCheckAt: null, lastAttemptAt: null, failures: 0, lastError: null, dropped: 0 };
}

/** The newest INBOX_LIMIT items, newest first, and how many gave way. */
function bounded(items: InboxItem[]): { items: InboxItem[]; dropped: number } {
  const newestFirst = items.sort((a, b) => b.solvedAt - a.solvedAt);
  return { items: newestFirst.slice(0, INBOX_LIMIT), dropped: Math.max(0, newestFirst.length - INBOX_LIMIT) };
}

/** The word the dashboard shows while solves were left out. */
export function droppedText(dropped: number): string {
  return dropped === 1
    ? `1 older solve was left out to keep the inbox short; rate it on its question page if you want it recorded.`
    : `${dropped} older solves were left out to keep the inbox short; rate them on their question pages if you want them recorded.`;
}

/** The word about left-out solves read: it goes until more are left out. */
export function withoutDroppedNote(state: InboxState): InboxState {
  return { ...state, dropped: 0 };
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
  // An inbox stored before it was bounded may hold thousands.
  const kept = bounded(items);
  const count = (n: unknown) => (typeof n === 'number' && Number.isFinite(n) && n > 0 ? Math.floor(n) : 0);
  return {
    username: typeof v.username === 'string' ? v.username : '',
    items: kept.items,
    seen: Array.isArray(v.seen) ? v.seen.filter((s): s is string => typeof s === 'string').slice(-SEEN_LIMIT) : [],
    lastCheckAt: time(v.lastCheckAt),
    lastAttemptAt: time(v.lastAttemptAt),
    failures: count(v.failures),
    lastError: typeof v.lastError === 'string' ? v.lastError : null,
    dropped: count(v.dropped) + kept.dropped,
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
function recordedOnDay(record: ProgressRecord | null | undefined, at: number): boolean {
  if (!record) return false;
  const dates = [record.solvedAt, ...(Array.isArray(record.reviewHistory) ? record.reviewHistory.map((e) => e?.date) : [])];
  return dates.some((d) => typeof d === 'string' && !Number.isNaN(Date.parse(d)) && sameLocalDay(Date.parse(d), at));
}

interface SolveSeen {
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
  const kept = bounded(items);
  return {
    ...state,
    items: kept.items,
    dropped: state.dropped + kept.dropped,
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
