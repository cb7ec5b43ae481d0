// The three dashboard charts' tables from one pass over the progress map.
import type { ProgressMap, Question } from '../../tracker';
import { dayNumber } from './calendarDays';
import { categoryCoverage, type CategoryCoverage } from './categoryCoverage';
import { FORECAST_DAYS, forecastOf, type ForecastDay } from './dueForecast';
import { progressDays } from './progressDays';
import { minutesEstimate } from './reviewMinutes';
import { CALENDAR_WEEKS, calendarFirstDay, calendarOf, type ReviewCalendar } from './reviewCalendar';

export interface ChartTables {
  forecast: ForecastDay[];
  calendar: ReviewCalendar;
  coverage: CategoryCoverage[];
}

/** `custom` only informs the forecast's minutes: coverage is the catalogue's. */
export function chartTables(catalogue: readonly Question[], progress: ProgressMap, now: Date, custom: readonly Question[] = []): ChartTables {
  // The minutes are summed in the same pass over the map that places its dates.
  const estimate = minutesEstimate([...catalogue, ...custom], progress);
  const days = progressDays(progress, now, calendarFirstDay(dayNumber(now), CALENDAR_WEEKS), FORECAST_DAYS, estimate);
  const forecast = forecastOf(days).map((day, i) => ({ ...day, minutes: Math.round(days.dueMinutes[i] ?? 0) }));
  return { forecast, calendar: calendarOf(days), coverage: categoryCoverage(catalogue, progress) };
}
