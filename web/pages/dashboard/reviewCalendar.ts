// The past year of reviews as a calendar: one cell per local day, in week columns from Sunday
// to Saturday, shaded by how many solves and reviews were recorded that day; and the streak of
// days in a row with at least one.
import type { ProgressMap } from '../../tracker';
import { dayNumber, weekday } from './calendarDays';
import { currentStreak, progressDays, type ProgressDays } from './progressDays';

export const CALENDAR_WEEKS = 53;
export const SHADE_LEVELS = 4;

interface CalendarDay {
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

/** The calendar's first day: the Sunday `weeks - 1` weeks before this week's. */
export function calendarFirstDay(today: number, weeks = CALENDAR_WEEKS): number {
  return today - weekday(today) - (weeks - 1) * 7;
}

/** The calendar from the map's days (see progressDays), whose range starts on a Sunday. */
export function calendarOf(days: ProgressDays): ReviewCalendar {
  const { done, doneFirst } = days;
  let max = 0;
  for (const count of done) max = Math.max(max, count);

  const columns: CalendarDay[][] = [];
  let total = 0;
  let activeDays = 0;
  let busiest: CalendarDay | null = null;
  for (let start = 0; start < done.length; start += 7) {
    const column: CalendarDay[] = [];
    for (let i = start; i < Math.min(start + 7, done.length); i++) {
      const count = done[i]!;
      const cell = { day: doneFirst + i, count, level: count === 0 ? 0 : Math.ceil((count / max) * SHADE_LEVELS) };
      column.push(cell);
      total += count;
      if (count > 0) activeDays += 1;
      if (count > 0 && (busiest === null || count > busiest.count)) busiest = cell;
    }
    columns.push(column);
  }
  return { weeks: columns, total, activeDays, busiest, streak: currentStreak(days) };
}

export function reviewCalendar(progress: ProgressMap, now: Date, weeks = CALENDAR_WEEKS): ReviewCalendar {
  return calendarOf(progressDays(progress, now, calendarFirstDay(dayNumber(now), weeks), 0));
}
