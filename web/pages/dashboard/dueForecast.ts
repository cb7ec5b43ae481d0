// Reviews due on each of the coming days, from the progress map alone: every record that
// waits for a review, catalogue and custom questions alike. What is overdue counts today.
import type { ProgressMap } from '../../tracker';
import { dayNumber } from './calendarDays';
import { progressDays, type ProgressDays } from './progressDays';

export const FORECAST_DAYS = 14;
/** A day stands out when it holds at least this many reviews and twice the daily mean. */
export const BUSY_DAY_MIN = 5;

export interface ForecastDay {
  /** Local day number (see calendarDays). */
  day: number;
  count: number;
  busy: boolean;
  /** Expected minutes of the day's reviews, when known. */
  minutes?: number;
}

/** The forecast from the map's days (see progressDays). */
export function forecastOf({ due, today }: ProgressDays): ForecastDay[] {
  const counts = [...due];
  const mean = counts.reduce((a, b) => a + b, 0) / counts.length;
  return counts.map((count, i) => ({ day: today + i, count, busy: count >= BUSY_DAY_MIN && count >= 2 * mean }));
}

export function dueForecast(progress: ProgressMap, now: Date, days = FORECAST_DAYS): ForecastDay[] {
  return forecastOf(progressDays(progress, now, dayNumber(now), days));
}
