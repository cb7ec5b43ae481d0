// Reviews due on each of the coming days, from the progress map alone: every record that
// waits for a review, catalogue and custom questions alike. What is overdue counts today.
import type { ProgressMap } from '../../tracker';
import { dayNumber, timestampDay } from './calendarDays';

export const FORECAST_DAYS = 14;
/** A day stands out when it holds at least this many reviews and twice the daily mean. */
export const BUSY_DAY_MIN = 5;

export interface ForecastDay {
  /** Local day number (see calendarDays). */
  day: number;
  count: number;
  busy: boolean;
}

export function dueForecast(progress: ProgressMap, now: Date, days = FORECAST_DAYS): ForecastDay[] {
  const today = dayNumber(now);
  const counts = new Array<number>(days).fill(0);
  for (const record of Object.values(progress)) {
    // A "solved" record is never due; a notes-only record has no date.
    if (!record || record.status !== 'reviewing') continue;
    const day = timestampDay(record.nextReviewDate);
    if (day === null) continue;
    const offset = Math.max(0, day - today);
    if (offset < days) counts[offset]! += 1;
  }
  const mean = counts.reduce((a, b) => a + b, 0) / days;
  return counts.map((count, i) => ({ day: today + i, count, busy: count >= BUSY_DAY_MIN && count >= 2 * mean }));
}
