// One pass over the progress map placing its dates on local days, for the dashboard's charts:
// reviews due on each of the coming days and reviews done on each day of a past range. With
// thousands of records the charts' cost is this pass, so each timestamp is read once and
// placed against the instants the days start, without a zone lookup or an allocation of its own.
import type { ProgressMap } from '../../tracker';
import { dayNumber, dayRange, rangeDayOf, timestampDay } from './calendarDays';

export interface ProgressDays {
  today: number;
  /** Reviews due on day today + i; what is overdue counts today. Solved records are never due. */
  due: Int32Array;
  /** The expected minutes of those reviews, when the pass was given an estimate; zeros otherwise. */
  dueMinutes: Float64Array;
  /** The first day of the past range. */
  doneFirst: number;
  /** Reviews done on day doneFirst + i, up to today. */
  done: Int32Array;
  /** Timestamps of reviews before the range, in no order, for a streak longer than the range. */
  earlier: string[];
}

/**
 * The dates of `progress` from day `doneFirst` (at most today) to `dueDays` days ahead; with
 * `minutesOf`, the minutes each due review is expected to take, summed per day in the same pass.
 */
export function progressDays(
  progress: ProgressMap,
  now: Date,
  doneFirst: number,
  dueDays: number,
  minutesOf?: (id: number) => number,
): ProgressDays {
  const today = dayNumber(now);
  const todayIndex = today - doneFirst;
  const range = dayRange(doneFirst, todayIndex + Math.max(1, dueDays));
  const due = new Int32Array(dueDays);
  const dueMinutes = new Float64Array(dueDays);
  const done = new Int32Array(todayIndex + 1);
  const earlier: string[] = [];
  // Indexed loops: the pass runs once per page, before the engine optimises it, and iterators
  // would allocate at every step there.
  const records = Object.values(progress);
  for (let r = 0; r < records.length; r++) {
    const record = records[r];
    if (!record) continue;
    // A notes-only record has no date.
    if (record.status === 'reviewing' && dueDays > 0) {
      const i = rangeDayOf(range, record.nextReviewDate);
      if (!Number.isNaN(i)) {
        const offset = i < todayIndex ? 0 : i - todayIndex;
        if (offset < dueDays) {
          due[offset]! += 1;
          if (minutesOf) dueMinutes[offset]! += minutesOf(record.id);
        }
      }
    }
    const history = record.reviewHistory;
    if (!Array.isArray(history)) continue;
    for (let h = 0; h < history.length; h++) {
      const date = history[h]?.date;
      const i = rangeDayOf(range, date);
      if (i < 0) earlier.push(date);
      else if (i <= todayIndex) done[i]! += 1;
    }
  }
  return { today, due, dueMinutes, doneFirst, done, earlier };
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
  const earlierDays = new Set(days.earlier.map(timestampDay));
  let day = doneFirst - 1;
  while (earlierDays.has(day)) {
    streak += 1;
    day -= 1;
  }
  return streak;
}
