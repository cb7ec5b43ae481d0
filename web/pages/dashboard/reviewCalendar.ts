// The past year of reviews as a calendar: one cell per local day, in week columns from Sunday
// to Saturday, shaded by how many solves and reviews were recorded that day; and the streak of
// days in a row with at least one.
import type { ProgressMap } from '../../tracker';
import { dayNumber, timestampDay, weekday } from './calendarDays';

export const CALENDAR_WEEKS = 53;
export const SHADE_LEVELS = 4;

export interface CalendarDay {
  day: number;
  count: number;
  /** 0 for no review, else 1 to SHADE_LEVELS relative to the busiest day. */
  level: number;
}

export interface ReviewCalendar {
  /** Week columns, oldest first; each holds its days from Sunday, the last ending today. */
  weeks: CalendarDay[][];
  total: number;
  activeDays: number;
  busiest: CalendarDay | null;
  /** Days in a row with a review, ending today, or yesterday while today has none yet. */
  streak: number;
}

/** Reviews per local day over the whole history. */
export function reviewsPerDay(progress: ProgressMap): Map<number, number> {
  const perDay = new Map<number, number>();
  for (const record of Object.values(progress)) {
    const history = record?.reviewHistory;
    if (!Array.isArray(history)) continue;
    for (const entry of history) {
      const day = timestampDay(entry?.date);
      if (day !== null) perDay.set(day, (perDay.get(day) ?? 0) + 1);
    }
  }
  return perDay;
}

export function currentStreak(perDay: ReadonlyMap<number, number>, today: number): number {
  let day = perDay.has(today) ? today : today - 1;
  let streak = 0;
  while (perDay.has(day)) {
    streak += 1;
    day -= 1;
  }
  return streak;
}

export function reviewCalendar(progress: ProgressMap, now: Date, weeks = CALENDAR_WEEKS): ReviewCalendar {
  const today = dayNumber(now);
  const perDay = reviewsPerDay(progress);
  const first = today - weekday(today) - (weeks - 1) * 7;
  let max = 0;
  for (let day = first; day <= today; day++) max = Math.max(max, perDay.get(day) ?? 0);

  const columns: CalendarDay[][] = [];
  let total = 0;
  let activeDays = 0;
  let busiest: CalendarDay | null = null;
  for (let w = 0; w < weeks; w++) {
    const column: CalendarDay[] = [];
    for (let d = 0; d < 7; d++) {
      const day = first + w * 7 + d;
      if (day > today) break;
      const count = perDay.get(day) ?? 0;
      const cell = { day, count, level: count === 0 ? 0 : Math.ceil((count / max) * SHADE_LEVELS) };
      column.push(cell);
      total += count;
      if (count > 0) activeDays += 1;
      if (count > 0 && (busiest === null || count > busiest.count)) busiest = cell;
    }
    columns.push(column);
  }
  return { weeks: columns, total, activeDays, busiest, streak: currentStreak(perDay, today) };
}
