// How long reviews take: the expected minutes of each question's next review, and the user's
// median times. A question's own stored times come first, then the times of its difficulty,
// then a fixed guess per difficulty.
import type { Difficulty, ProgressMap, Question } from '../../tracker';
import { entryDuration } from '../../tracker/progressShape';
import { dayNumber, dayRange, rangeDayOf } from './calendarDays';

export const GUESSED_MINUTES: Readonly<Record<Difficulty, number>> = { Easy: 15, Medium: 30, Hard: 45 };
/** The window of the median table, in days. */
export const TIMES_WINDOW_DAYS = 90;
const DAY_MS = 86_400_000;

export function median(values: readonly number[]): number | null {
  if (values.length === 0) return null;
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 === 1 ? sorted[middle]! : (sorted[middle - 1]! + sorted[middle]!) / 2;
}

// Indexed loops in the passes over every review: they run once per page, before the engine
// optimises them, and iterators and entry pairs would allocate at every step there.
function timesOf(record: ProgressMap[string] | undefined): number[] | null {
  const history = record?.reviewHistory;
  if (!Array.isArray(history)) return null;
  let times: number[] | null = null;
  for (let h = 0; h < history.length; h++) {
    const seconds = entryDuration(history[h]);
    if (seconds !== null) (times ??= []).push(seconds);
  }
  return times;
}

/** Expected minutes for a question's review, by id. */
export type MinutesEstimate = (id: number) => number;

export function minutesEstimate(questions: readonly Question[], progress: ProgressMap): MinutesEstimate {
  const byId = new Map<number, Question>();
  for (const question of questions) byId.set(question.id, question);
  const difficultyTimes: Record<Difficulty, number[]> = { Easy: [], Medium: [], Hard: [] };
  const own = new Map<number, number>();
  const ids = Object.keys(progress);
  for (let r = 0; r < ids.length; r++) {
    const times = timesOf(progress[ids[r]!]);
    if (times === null) continue;
    const id = Number(ids[r]);
    // A review counts at least a minute, as the times are shown in whole minutes.
    own.set(id, Math.max(1, median(times)! / 60));
    const difficulty = byId.get(id)?.difficulty;
    if (difficulty) difficultyTimes[difficulty].push(...times);
  }
  const byDifficulty = {} as Record<Difficulty, number>;
  for (const difficulty of Object.keys(GUESSED_MINUTES) as Difficulty[]) {
    const seconds = median(difficultyTimes[difficulty]);
    byDifficulty[difficulty] = seconds === null ? GUESSED_MINUTES[difficulty] : Math.max(1, seconds / 60);
  }
  // A question no list knows (a custom question removed since) counts as Medium.
  return (id) => own.get(id) ?? byDifficulty[byId.get(id)?.difficulty ?? 'Medium'];
}

/** Expected minutes due on each of `days` days from today; what is overdue counts today. */
export function forecastMinutes(progress: ProgressMap, estimate: MinutesEstimate, now: Date, days: number): number[] {
  const minutes = new Array<number>(Math.max(0, days)).fill(0);
  if (days <= 0) return minutes;
  // The days' starts are worked out once, and each date placed against them (see calendarDays).
  const range = dayRange(dayNumber(now), days);
  const records = Object.values(progress);
  for (let r = 0; r < records.length; r++) {
    const record = records[r]!;
    if (record.status !== 'reviewing') continue;
    const day = rangeDayOf(range, record.nextReviewDate);
    if (Number.isNaN(day)) continue;
    // Overdue (before the range) counts today.
    const offset = Math.max(0, day);
    if (offset < days) minutes[offset]! += estimate(record.id);
  }
  return minutes.map((m) => Math.round(m));
}

/** Minutes for a list of questions, e.g. those due now. */
export function minutesFor(questions: readonly Question[], estimate: MinutesEstimate): number {
  return Math.round(questions.reduce((sum, q) => sum + estimate(q.id), 0));
}

export function minutesTodayText(minutes: number): string {
  return `About ${minutes} ${minutes === 1 ? 'minute' : 'minutes'} of reviews today`;
}

export interface TimeRow {
  label: string;
  /** Median minutes, whole. */
  minutes: number;
  reviews: number;
}

/** Median time of the reviews timed in the last 90 days, by difficulty and by category. */
export function medianTimes(
  questions: readonly Question[],
  progress: ProgressMap,
  now: Date,
): { byDifficulty: TimeRow[]; byCategory: TimeRow[] } {
  const byId = new Map<number, Question>();
  for (const question of questions) byId.set(question.id, question);
  const since = now.getTime() - TIMES_WINDOW_DAYS * DAY_MS;
  const difficulty = new Map<string, number[]>();
  const category = new Map<string, number[]>();
  const add = (map: Map<string, number[]>, key: string, seconds: number) => {
    const list = map.get(key);
    if (list) list.push(seconds);
    else map.set(key, [seconds]);
  };
  const until = now.getTime();
  const records = Object.values(progress);
  for (let r = 0; r < records.length; r++) {
    const record = records[r]!;
    const question = byId.get(record.id);
    const history = record.reviewHistory;
    if (!question || !Array.isArray(history)) continue;
    for (let h = 0; h < history.length; h++) {
      const entry = history[h]!;
      // Most reviews carry no time: their date is not even read.
      const seconds = entryDuration(entry);
      if (seconds === null) continue;
      const at = Date.parse(entry.date);
      if (Number.isNaN(at) || at < since || at > until) continue;
      add(difficulty, question.difficulty, seconds);
      add(category, question.category, seconds);
    }
  }
  const rows = (map: Map<string, number[]>, order: readonly string[]): TimeRow[] =>
    order
      .filter((key) => map.has(key))
      .map((key) => ({ label: key, minutes: Math.max(1, Math.round(median(map.get(key)!)! / 60)), reviews: map.get(key)!.length }));
  return {
    byDifficulty: rows(difficulty, Object.keys(GUESSED_MINUTES)),
    byCategory: rows(category, [...category.keys()].sort((a, b) => a.localeCompare(b))),
  };
}

/** The table's text equivalent: "Median time over the last 90 days: Easy 12 min (4 reviews), ..." */
export function medianTimesText(rows: { byDifficulty: TimeRow[]; byCategory: TimeRow[] }): string {
  if (rows.byDifficulty.length === 0) return 'No timed reviews in the last 90 days.';
  const part = (row: TimeRow) => `${row.label} ${row.minutes} min (${row.reviews} ${row.reviews === 1 ? 'review' : 'reviews'})`;
  return `Median time over the last 90 days by difficulty: ${rows.byDifficulty.map(part).join(', ')}; by category: ${rows.byCategory.map(part).join(', ')}.`;
}
