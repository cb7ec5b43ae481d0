// A LeetCode history turned into progress records, before anything is written: one record per
// solved problem, its accepted submissions grouped by local calendar day, the first day the
// solve and every later day a review rated "Medium". Pure rules; the reading is the LeetCode
// client's, the writing historyImportStore's.
import { CATALOGUE } from './catalogue';
import { calculateNextInterval, addDays } from './scheduling';
import { isPlainObject, progressMapView } from './progressShape';
import type { ProgressRecord, ReviewEntry } from './progressTypes';
import type { Difficulty, Question } from './questionTypes';
import { categoryForTags, type TopicTag } from './topicCategories';

/** A solved problem as LeetCode lists it, with the instants of its accepted submissions. */
export interface SolvedProblem {
  /** The question number as LeetCode writes it ("1", "2235"). */
  frontendId: string;
  title: string;
  slug: string;
  /** Upper-case on the service ("EASY"). */
  difficulty: string;
  topicTags: TopicTag[];
  /** Milliseconds since the epoch, in any order. */
  accepted: number[];
}

/** An imported entry says so; builds that do not know the member read the entry as before. */
interface ImportedReviewEntry extends ReviewEntry {
  imported: true;
}

export type SpreadDays = 7 | 14 | 30;
export const SPREAD_CHOICES: readonly SpreadDays[] = [7, 14, 30];
export const DEFAULT_SPREAD_DAYS: SpreadDays = 14;
const DUE_LOAD_DAYS = 14;

/** The interval each entry of a run of "Medium" days schedules, oldest first. */
export type MediumIntervals = (dates: readonly Date[]) => number[];

/** The fixed ladder: the solve as "Medium" from nothing, then "Medium" after each interval. */
export const ladderIntervals: MediumIntervals = (dates) => {
  const intervals: number[] = [];
  let previous = 0;
  for (let i = 0; i < dates.length; i++) {
    previous = calculateNextInterval(previous, 'Medium');
    intervals.push(previous);
  }
  return intervals;
};

interface SkippedProblem {
  title: string;
  reason: string;
}

export const SKIP_TRACKED = 'already tracked; its record is kept as it is';
export const SKIP_NO_ACCEPTED = 'no accepted submission was found';
export const SKIP_NO_NUMBER = 'LeetCode gave no question number for it';

export interface HistoryImportPlan {
  /** New records, most recently solved first. */
  records: ProgressRecord[];
  /** Questions to add to the custom list, in the order of `records`. */
  customQuestions: Question[];
  fromCatalogue: number;
  /** Records for questions outside the catalogue. */
  outsideCatalogue: number;
  /** Reviews inferred: every accepted day after the first. */
  reviews: number;
  skipped: SkippedProblem[];
  /** Past-due reviews moved onto the coming days. */
  spread: number;
  spreadDays: SpreadDays;
  /** Reviews due on each of the next 14 days after the import, today first; overdue counts today. */
  dueLoad: number[];
}

interface PlanInput {
  solved: readonly SolvedProblem[];
  /** The stored progress map and custom list as read: what is already tracked. */
  progress: Record<string, unknown>;
  customQuestions: readonly unknown[];
  intervals: MediumIntervals;
  now: Date;
  spreadDays?: SpreadDays;
}

const DIFFICULTIES: Readonly<Record<string, Difficulty>> = { EASY: 'Easy', MEDIUM: 'Medium', HARD: 'Hard' };

/** "EASY" / "easy" / "Easy" as the tracker writes it; null for anything else. */
export function difficultyOf(text: string): Difficulty | null {
  return DIFFICULTIES[text.trim().toUpperCase()] ?? null;
}

function localDayKey(ms: number): string {
  const d = new Date(ms);
  return `${d.getFullYear()}-${d.getMonth()}-${d.getDate()}`;
}

/** The first accepted instant of each local calendar day, oldest first. */
export function acceptedDays(accepted: readonly number[]): number[] {
  const firstOfDay = new Map<string, number>();
  for (const ms of accepted) {
    if (!Number.isFinite(ms)) continue;
    const key = localDayKey(ms);
    const seen = firstOfDay.get(key);
    if (seen === undefined || ms < seen) firstOfDay.set(key, ms);
  }
  return [...firstOfDay.values()].sort((a, b) => a - b);
}

/** The record a run of accepted days gives, with its next review where the scheduler puts it. */
export function recordFromDays(id: number, days: readonly number[], intervals: MediumIntervals): ProgressRecord {
  const dates = days.map((ms) => new Date(ms));
  const planned = intervals(dates);
  const history: ImportedReviewEntry[] = dates.map((date, i) => ({
    date: date.toISOString(),
    rating: 'Medium',
    nextInterval: planned[i]!,
    imported: true,
  }));
  const last = dates[dates.length - 1]!;
  const interval = planned[planned.length - 1]!;
  return {
    id,
    status: 'reviewing',
    notes: '',
    solvedAt: history[0]!.date,
    nextReviewDate: addDays(interval, last).toISOString(),
    interval,
    reviewHistory: history,
  };
}

function localMidnight(now: Date, offsetDays: number): Date {
  return new Date(now.getFullYear(), now.getMonth(), now.getDate() + offsetDays);
}

/**
 * Reviews whose date has passed, moved onto today and the following days in order of how
 * overdue they are, the most overdue first, evenly, so no day gets them all. Each lands at the
 * start of its local day. Records due later keep their date.
 */
export function spreadOverdue(records: readonly ProgressRecord[], now: Date, days: number): ProgressRecord[] {
  const overdue = records
    .map((record, index) => ({ record, index, due: Date.parse(record.nextReviewDate ?? '') }))
    .filter((entry) => entry.due < now.getTime())
    .sort((a, b) => a.due - b.due || a.index - b.index);
  const moved = [...records];
  overdue.forEach((entry, rank) => {
    const offset = Math.floor((rank * days) / overdue.length);
    moved[entry.index] = { ...entry.record, nextReviewDate: localMidnight(now, offset).toISOString() };
  });
  return moved;
}

function dayIndex(ms: number, now: Date): number {
  const start = localMidnight(now, 0);
  const day = new Date(ms);
  const dayStart = new Date(day.getFullYear(), day.getMonth(), day.getDate());
  // Whole local days between the two midnights; rounding absorbs a clock change between them.
  return Math.round((dayStart.getTime() - start.getTime()) / 86_400_000);
}

/** Reviews due on each of `days` days from today; overdue ones count today. Solved records are never due. */
export function dueLoad(records: Iterable<ProgressRecord>, now: Date, days = DUE_LOAD_DAYS): number[] {
  const load: number[] = Array.from({ length: days }, () => 0);
  for (const record of records) {
    if (record.status !== 'reviewing') continue;
    const due = Date.parse(record.nextReviewDate ?? '');
    if (Number.isNaN(due)) continue;
    const index = Math.max(0, dayIndex(due, now));
    if (index < days) load[index]! += 1;
  }
  return load;
}

function trackedQuestionFor(problem: SolvedProblem, custom: readonly Question[]): Question | undefined {
  return CATALOGUE.find((q) => q.slug === problem.slug) ?? custom.find((q) => q.slug === problem.slug);
}

function questionNumber(text: string): number | null {
  return /^[1-9]\d{0,8}$/.test(text.trim()) ? Number(text.trim()) : null;
}

function readableCustom(list: readonly unknown[]): Question[] {
  return list.filter(
    (q): q is Question => isPlainObject(q) && typeof q.id === 'number' && typeof q.slug === 'string',
  );
}

/** What an import of `solved` would add, skip and schedule; nothing is written. */
export function planHistoryImport(input: PlanInput): HistoryImportPlan {
  const spreadDays = input.spreadDays ?? DEFAULT_SPREAD_DAYS;
  const custom = readableCustom(input.customQuestions);
  const catalogueIds = new Set(CATALOGUE.map((q) => q.id));
  const customIds = new Set(custom.map((q) => q.id));
  const taken = new Set(Object.keys(input.progress));
  const skipped: SkippedProblem[] = [];
  const records: ProgressRecord[] = [];
  const customQuestions: Question[] = [];
  let reviews = 0;

  // Most recently solved first, so the preview and the list read as the user remembers them.
  const ordered = input.solved
    .map((problem) => ({ problem, days: acceptedDays(problem.accepted) }))
    .sort((a, b) => (b.days[b.days.length - 1] ?? 0) - (a.days[a.days.length - 1] ?? 0));

  for (const { problem, days } of ordered) {
    const known = trackedQuestionFor(problem, custom);
    const id = known?.id ?? questionNumber(problem.frontendId);
    if (id === null) {
      skipped.push({ title: problem.title, reason: SKIP_NO_NUMBER });
      continue;
    }
    if (taken.has(String(id))) {
      skipped.push({ title: problem.title, reason: SKIP_TRACKED });
      continue;
    }
    if (days.length === 0) {
      skipped.push({ title: problem.title, reason: SKIP_NO_ACCEPTED });
      continue;
    }
    taken.add(String(id));
    if (!known && !catalogueIds.has(id) && !customIds.has(id)) {
      customIds.add(id);
      customQuestions.push({
        id,
        title: problem.title,
        slug: problem.slug,
        // Checked when the answer was read; "Medium" only guards a caller that did not.
        difficulty: difficultyOf(problem.difficulty) ?? 'Medium',
        topics: problem.topicTags.map((tag) => tag.name),
        category: categoryForTags(problem.topicTags),
      });
    }
    records.push(recordFromDays(id, days, input.intervals));
    reviews += days.length - 1;
  }

  const overdueBefore = records.filter((r) => Date.parse(r.nextReviewDate ?? '') < input.now.getTime()).length;
  const spreadRecords = spreadOverdue(records, input.now, spreadDays);
  const existing = Object.values(progressMapView(input.progress));
  const fromCatalogue = spreadRecords.filter((r) => catalogueIds.has(r.id)).length;
  return {
    records: spreadRecords,
    customQuestions,
    fromCatalogue,
    outsideCatalogue: spreadRecords.length - fromCatalogue,
    reviews,
    skipped,
    spread: overdueBefore,
    spreadDays,
    dueLoad: dueLoad([...existing, ...spreadRecords], input.now),
  };
}
