// The adaptive scheduler. A question's FSRS card is never stored: it is derived by replaying
// the record's review history (dates and ratings) through ts-fsrs, so the stored records keep
// their shape and switching schedulers at any time loses nothing.
import { createEmptyCard, fsrs, Rating as Grade, type Card, type FSRS, type Grade as FsrsGrade } from 'ts-fsrs';
import type { Rating, ReviewEntry } from './progressTypes';
import { OFFERED_RATINGS } from './reviewChoices';

export const FSRS_RATINGS: readonly Rating[] = OFFERED_RATINGS.fsrs;

const GRADES: Readonly<Record<Rating, FsrsGrade>> = {
  Forgot: Grade.Again,
  Hard: Grade.Hard,
  Medium: Grade.Good,
  Easy: Grade.Easy,
};

/** The grade of a stored rating; an unknown one counts as "Hard", as its history pill shows it. */
export function gradeOf(rating: string): FsrsGrade {
  return Object.prototype.hasOwnProperty.call(GRADES, rating) ? GRADES[rating as Rating] : Grade.Hard;
}

// Intervals are whole days: no minute-long learning steps. No fuzz either, so the interval a
// rating shows in the dialog is exactly the one stored, and a replay is reproducible.
export function schedulerFor(desiredRetention: number): FSRS {
  return fsrs({ request_retention: desiredRetention, enable_short_term: false, enable_fuzz: false });
}

/**
 * The card after every readable entry of the history, oldest first. An entry whose date does
 * not parse is left out; one dated before its predecessor (a clock set back) counts as made at
 * the same moment, since a review cannot come before the one it follows.
 */
export function replayHistory(history: readonly ReviewEntry[], scheduler: FSRS): Card | null {
  let card: Card | null = null;
  let last = -Infinity;
  for (const entry of history) {
    const parsed = Date.parse(entry.date);
    if (Number.isNaN(parsed)) continue;
    last = Math.max(last, parsed);
    const at = new Date(last);
    card = scheduler.next(card ?? createEmptyCard(at), at, gradeOf(entry.rating)).card;
  }
  return card;
}

/** Days until the next review for each rating given now, after the replayed history. */
export function fsrsIntervals(
  history: readonly ReviewEntry[],
  desiredRetention: number,
  now: Date = new Date(),
): Record<Rating, number> {
  const scheduler = schedulerFor(desiredRetention);
  const replayed = replayHistory(history, scheduler);
  // A review "now" never comes before the last one replayed.
  const at = replayed?.last_review && replayed.last_review > now ? replayed.last_review : now;
  const preview = scheduler.repeat(replayed ?? createEmptyCard(at), at);
  // ts-fsrs keeps Hard < Medium < Easy by adding a day to each after capping them, so at the
  // cap Medium and Easy come out one and two days past it (seen in ts-fsrs 5.4).
  const longest = scheduler.parameters.maximum_interval;
  const intervals = {} as Record<Rating, number>;
  for (const rating of FSRS_RATINGS)
    intervals[rating] = Math.min(longest, Math.max(1, preview[GRADES[rating]].card.scheduled_days));
  return intervals;
}

/**
 * The interval each of a run of reviews rated "Medium" schedules, the first of them the solve:
 * an imported history replayed one step at a time rather than from the start at each entry.
 */
export function fsrsMediumIntervals(dates: readonly Date[], desiredRetention: number): number[] {
  const scheduler = schedulerFor(desiredRetention);
  const intervals: number[] = [];
  let card: Card | null = null;
  for (const at of dates) {
    card = scheduler.next(card ?? createEmptyCard(at), at, Grade.Good).card;
    intervals.push(Math.max(1, card.scheduled_days));
  }
  return intervals;
}
