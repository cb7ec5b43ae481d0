// The three dashboard charts' tables from one pass over the progress map.
import type { ProgressMap, Question } from '../../tracker';
import { dayNumber } from './calendarDays';
import { categoryCoverage, type CategoryCoverage } from './categoryCoverage';
import { FORECAST_DAYS, forecastOf, type ForecastDay } from './dueForecast';
import { progressDays } from './progressDays';
import { CALENDAR_WEEKS, calendarFirstDay, calendarOf, type ReviewCalendar } from './reviewCalendar';

export interface ChartTables {
  forecast: ForecastDay[];
  calendar: ReviewCalendar;
  coverage: CategoryCoverage[];
}

export function chartTables(catalogue: readonly Question[], progress: ProgressMap, now: Date): ChartTables {
  const days = progressDays(progress, now, calendarFirstDay(dayNumber(now), CALENDAR_WEEKS), FORECAST_DAYS);
  return { forecast: forecastOf(days), calendar: calendarOf(days), coverage: categoryCoverage(catalogue, progress) };
}
