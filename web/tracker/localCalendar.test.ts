// Local-calendar arithmetic, run in a zone with daylight-saving changes.
import { afterAll, afterEach, describe, expect, it, vi } from 'vitest';

// Set before the case tables below build their local dates.
const previousZone = process.env.TZ;
process.env.TZ = 'Europe/Berlin';
afterAll(() => {
  if (previousZone === undefined) delete process.env.TZ;
  else process.env.TZ = previousZone;
});

const { addDays } = await import('./scheduling');
const { markSolved } = await import('./progress');

const HOUR = 3_600_000;

describe('addDays in the local calendar', () => {
  it('runs in a zone with daylight saving', () => {
    expect(new Date(2025, 0, 15).getTimezoneOffset()).toBe(-60);
    expect(new Date(2025, 6, 15).getTimezoneOffset()).toBe(-120);
  });

  it.each([
    ['across a month end', new Date(2025, 0, 30, 10, 0), 3, new Date(2025, 1, 2, 10, 0), 72],
    ['across a year end', new Date(2024, 11, 30, 23, 30), 5, new Date(2025, 0, 4, 23, 30), 120],
    ['onto a leap day', new Date(2024, 1, 28, 8, 0), 1, new Date(2024, 1, 29, 8, 0), 24],
    ['across the clocks going forward', new Date(2025, 2, 29, 10, 0), 1, new Date(2025, 2, 30, 10, 0), 23],
    ['across the clocks going back', new Date(2025, 9, 25, 10, 0), 1, new Date(2025, 9, 26, 10, 0), 25],
    ['a long interval over both changes', new Date(2025, 2, 1, 9, 15), 240, new Date(2025, 9, 27, 9, 15), 240 * 24],
  ])('%s', (_name, from, days, expected, elapsedHours) => {
    const result = addDays(days, from);
    expect(result.toString()).toBe(expected.toString());
    expect((result.getTime() - from.getTime()) / HOUR).toBe(elapsedHours);
  });
});

describe('markSolved schedules in local time', () => {
  afterEach(() => {
    vi.useRealTimers();
    localStorage.clear();
  });

  it('solved with interval 3 at 09:15 on 1 March is due at 09:15 on 4 March', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(2025, 2, 1, 9, 15));
    const record = await markSolved(1, 3);
    expect(record.solvedAt).toBe('2025-03-01T08:15:00.000Z');
    expect(record.nextReviewDate).toBe(new Date(2025, 2, 4, 9, 15).toISOString());
  });

  it('a 1-day interval the day before the clocks go forward is due 23 hours later', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(2025, 2, 29, 10, 0));
    const record = await markSolved(1, 1);
    expect(record.nextReviewDate).toBe('2025-03-30T08:00:00.000Z');
    expect(Date.parse(record.nextReviewDate ?? '') - Date.now()).toBe(23 * HOUR);
  });
});
