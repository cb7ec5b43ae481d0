import type { Rating, Timestamp } from './progressTypes';

const DAY_MS = 86_400_000;

export function nowTimestamp(): Timestamp {
  return new Date().toISOString();
}

// Math.round sends halves up, which is the rounding the intervals use.
export function calculateNextInterval(previousInterval: number, rating: Rating): number {
  switch (rating) {
    case 'Easy':
      return Math.round(Math.max(2.5 * previousInterval, 7));
    case 'Medium':
      return Math.round(Math.max(1.5 * previousInterval, 3));
    case 'Hard':
    case 'Forgot':
      return 1;
  }
}

// Calendar days in local time: the time of day stays, so a day across a clock change is
// 23 or 25 hours long.
export function addDays(days: number, from: Date = new Date()): Date {
  const result = new Date(from.getTime());
  result.setDate(result.getDate() + days);
  return result;
}

function instantOf(timestamp: Timestamp | null | undefined): number | null {
  if (!timestamp) return null;
  const instant = Date.parse(timestamp);
  return Number.isNaN(instant) ? null : instant;
}

export function daysUntilReview(timestamp: Timestamp | null | undefined): number | null {
  const instant = instantOf(timestamp);
  if (instant === null) return null;
  // + 0 turns the -0 of a review due within the past day into 0.
  return Math.ceil((instant - Date.now()) / DAY_MS) + 0;
}

export function isDueToday(timestamp: Timestamp | null | undefined): boolean {
  const instant = instantOf(timestamp);
  return instant !== null && instant <= Date.now();
}
