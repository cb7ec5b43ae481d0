import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Rating } from './progressTypes';
import { calculateNextInterval, daysUntilReview, isDueToday, nowTimestamp } from './scheduling';

describe('calculateNextInterval', () => {
  // previous interval -> [Easy, Medium, Hard]
  const table: Array<[number, number, number, number]> = [
    [0, 7, 3, 1],
    [1, 7, 3, 1],
    [2, 7, 3, 1],
    [3, 8, 5, 1],
    [4, 10, 6, 1],
    [5, 13, 8, 1],
    [7, 18, 11, 1],
    [14, 35, 21, 1],
    [30, 75, 45, 1],
  ];
  it.each(table)('after %i days: Easy %i, Medium %i, Hard %i', (previous, easy, medium, hard) => {
    const ratings: Rating[] = ['Easy', 'Medium', 'Hard'];
    expect(ratings.map((rating) => calculateNextInterval(previous, rating))).toEqual([easy, medium, hard]);
  });
});

describe('review countdown', () => {
  const now = Date.parse('2025-06-10T12:00:00.000Z');
  const at = (offsetMs: number): string => new Date(now + offsetMs).toISOString();
  const hour = 3_600_000;
  const day = 24 * hour;

  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(now);
  });
  afterEach(() => vi.useRealTimers());

  it('writes timestamps as 24-character UTC texts with milliseconds', () => {
    expect(nowTimestamp()).toBe('2025-06-10T12:00:00.000Z');
  });

  it.each([
    ['null', null, null, false],
    ['empty', '', null, false],
    ['unreadable text', 'next week', null, false],
    ['exactly now', at(0), 0, true],
    ['one millisecond ahead', at(1), 1, false],
    ['due in an hour', at(hour), 1, false],
    ['scheduled 3 days ahead a moment ago', at(3 * day - 1000), 3, false],
    ['exactly 3 days ahead', at(3 * day), 3, false],
    ['an hour overdue', at(-hour), 0, true],
    ['exactly one day overdue', at(-day), -1, true],
    ['25 hours overdue', at(-25 * hour), -1, true],
  ])('%s', (_name, timestamp, days, due) => {
    expect(daysUntilReview(timestamp)).toBe(days);
    expect(isDueToday(timestamp)).toBe(due);
  });
});
