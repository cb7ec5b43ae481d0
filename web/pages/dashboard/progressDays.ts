// One pass over the progress map placing its dates on local days, for the dashboard's charts:
// reviews due on each of the coming days and reviews done on each day of a past range. With
// thousands of records the charts' cost is this pass, so each timestamp is parsed once and
// placed against the instants the days start, without a zone lookup of its own.
import type { ProgressMap } from '../../tracker';
import { dayIndex, dayNumber, dayStarts, instantDay, timestampMs } from './calendarDays';

export interface ProgressDays {
  today: number;
  /** Reviews due on day today + i; what is overdue counts today. Solved records are never due. */
  due: Int32Array;
  /** The first day of the past range. */
  doneFirst: number;
  /** Reviews done on day doneFirst + i, up to today. */
  done: Int32Array;
  /** Instants of reviews before the range, in no order, for a streak longer than the range. */
  earlier: number[];
}

/** The dates of `progress` from day `doneFirst` (at most today) to `dueDays` days ahead. */
export function progressDays(progress: ProgressMap, now: Date, doneFirst: number, dueDays: number): ProgressDays {
  const today = dayNumber(now);
  const todayIndex = today - doneFirst;
  const starts = dayStarts(doneFirst, todayIndex + Math.max(1, dueDays));
  const due = new Int32Array(dueDays);
  const done = new Int32Array(todayIndex + 1);
  const earlier: number[] = [];
  for (const record of Object.values(progress)) {
    if (!record) continue;
    // A notes-only record has no date.
    if (record.status === 'reviewing' && dueDays > 0) {
      const ms = timestampMs(record.nextReviewDate);
      if (!Number.isNaN(ms)) {
        const offset = Math.max(0, dayIndex(starts, ms) - todayIndex);
        if (offset < dueDays) due[offset]! += 1;
      }
    }
    const history = record.reviewHistory;
    if (!Array.isArray(history)) continue;
    for (const entry of history) {
      const ms = timestampMs(entry?.date);
      if (Number.isNaN(ms)) continue;
      const i = dayIndex(starts, ms);
      if (i < 0) earlier.push(ms);
      else if (i <= todayIndex) done[i]! += 1;
    }
  }
  return { today, due, doneFirst, done, earlier };
}

/** Days in a row with a review, ending today, or yesterday while today has none yet. */
export function currentStreak(days: ProgressDays): number {
  const { done, doneFirst, today } = days;
  let i = today - doneFirst;
  if (done[i] === 0) i -= 1;
  let streak = 0;
  while (i >= 0 && done[i]! > 0) {
    streak += 1;
    i -= 1;
  }
  if (i >= 0) return streak;
  // The streak reaches back past the range: follow it through the earlier reviews.
  const earlierDays = new Set(days.earlier.map(instantDay));
  let day = doneFirst - 1;
  while (earlierDays.has(day)) {
    streak += 1;
    day -= 1;
  }
  return streak;
}
