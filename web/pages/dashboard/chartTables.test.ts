// The dashboard's chart tables from progress maps, in a zone with daylight-saving changes.
import { afterAll, describe, expect, it } from 'vitest';
import type { ProgressMap, ProgressRecord } from '../../tracker';

const previousZone = process.env.TZ;
process.env.TZ = 'Europe/Berlin';
afterAll(() => {
  if (previousZone === undefined) delete process.env.TZ;
  else process.env.TZ = previousZone;
});

const { dayDate, dayIso, dayLabel, dayNumber, timestampDay, weekdayInitial } = await import('./calendarDays');
const { BUSY_DAY_MIN, dueForecast } = await import('./dueForecast');
const { reviewCalendar } = await import('./reviewCalendar');
const { categoryCoverage } = await import('./categoryCoverage');
const { chartTables } = await import('./chartTables');
const { forecastMinutes, minutesEstimate } = await import('./reviewMinutes');
const { dayRange, rangeDayOf } = await import('./calendarDays');
const { CATALOGUE, CATEGORIES } = await import('../../tracker');

const iso = (d: Date) => d.toISOString();

function record(id: number, next: Date | null, history: Date[] = [], status: ProgressRecord['status'] = 'reviewing'): ProgressRecord {
  return {
    id,
    status,
    notes: '',
    solvedAt: history[0] ? iso(history[0]) : null,
    nextReviewDate: next ? iso(next) : null,
    interval: 3,
    reviewHistory: history.map((d) => ({ date: iso(d), rating: 'Medium', nextInterval: 3 })),
  };
}

const counts = (map: ProgressMap, now: Date) => dueForecast(map, now).map((d) => d.count);

describe('calendar days', () => {
  it('runs in a zone with daylight saving', () => {
    expect(new Date(2025, 0, 15).getTimezoneOffset()).not.toBe(new Date(2025, 6, 15).getTimezoneOffset());
  });

  it.each([
    ['clocks forward', new Date(2025, 2, 29, 23, 59), new Date(2025, 2, 30, 0, 1)],
    ['clocks back', new Date(2025, 9, 25, 23, 59), new Date(2025, 9, 26, 0, 1)],
  ])('a day before and after the %s are one apart', (_n, before, after) => {
    expect(dayNumber(after) - dayNumber(before)).toBe(1);
    expect(dayIso(dayNumber(after))).toBe(`2025-${String(after.getMonth() + 1).padStart(2, '0')}-${after.getDate()}`);
    expect(dayDate(dayNumber(after)).getDate()).toBe(after.getDate());
  });
});

describe('timestamps to local days', () => {
  it.each([
    ['just before local midnight in winter', '2025-01-14T22:59:59.999Z', new Date(2025, 0, 14)],
    ['local midnight in winter', '2025-01-14T23:00:00.000Z', new Date(2025, 0, 15)],
    ['just before local midnight in summer', '2025-07-14T21:59:59.999Z', new Date(2025, 6, 14)],
    ['local midnight in summer', '2025-07-14T22:00:00.000Z', new Date(2025, 6, 15)],
    ['the hour the clocks skip', '2025-03-30T01:30:00.000Z', new Date(2025, 2, 30)],
    ['the hour that comes twice', '2025-10-26T00:30:00.000Z', new Date(2025, 9, 26)],
    ['far in the past', '1970-01-01T00:00:00.000Z', new Date(1970, 0, 1)],
    ['far in the future', '9999-12-31T22:00:00.000Z', new Date(9999, 11, 31)],
  ])('%s', (_name, timestamp, local) => {
    expect(timestampDay(timestamp)).toBe(dayNumber(local));
  });

  it.each([null, undefined, '', 'soon', 42])('%o is no day', (value) => {
    expect(timestampDay(value)).toBeNull();
  });

  it('labels days in English', () => {
    const day = dayNumber(new Date(2026, 11, 16));
    expect([dayLabel(day), dayLabel(day, true), weekdayInitial(day)]).toEqual(['Wed, Dec 16', 'Wed, Dec 16, 2026', 'W']);
  });
});

describe('due forecast', () => {
  const now = new Date(2025, 2, 28, 9, 0); // two days before the clocks go forward

  it('is 14 empty days for an empty map', () => {
    const days = dueForecast({}, now);
    expect(days).toHaveLength(14);
    expect(days.every((d) => d.count === 0 && !d.busy)).toBe(true);
    expect(days[0]!.day).toBe(dayNumber(now));
    expect(days[13]!.day - days[0]!.day).toBe(13);
  });

  it('puts one record on its local day across the change of clocks', () => {
    // 00:30 local on 31 March is still 30 March in UTC.
    const map = { '1': record(1, new Date(2025, 2, 31, 0, 30)) };
    const expected = new Array(14).fill(0);
    expected[3] = 1;
    expect(counts(map, now)).toEqual(expected);
  });

  it('counts overdue reviews today and leaves out what is further than 14 days, solved or notes-only', () => {
    const map: ProgressMap = {
      '1': record(1, new Date(2019, 0, 1)), // far past
      '2': record(2, new Date(2025, 2, 28, 8, 0)), // earlier today
      '3': record(3, new Date(2025, 2, 28, 23, 0)), // later today
      '4': record(4, new Date(2025, 3, 10, 23, 59)), // day 13
      '5': record(5, new Date(2025, 3, 11, 0, 0)), // day 14: outside
      '6': record(6, new Date(9999, 0, 1)), // far future
      '7': record(7, new Date(2025, 2, 29), [], 'solved'),
      '8': record(8, null, [], 'not_started'),
      '9': { ...record(9, null), nextReviewDate: 'not a date' },
      '3001': record(3001, new Date(2025, 2, 29, 12)), // a custom question counts too
    };
    const c = counts(map, now);
    expect(c[0]).toBe(3);
    expect(c[1]).toBe(1);
    expect(c[13]).toBe(1);
    expect(c.reduce((a, b) => a + b, 0)).toBe(5);
  });

  it('makes a day with many reviews stand out, and not a day with a few', () => {
    const map: ProgressMap = {};
    for (let i = 0; i < BUSY_DAY_MIN; i++) map[String(i)] = record(i, new Date(2025, 2, 30, 10));
    map['100'] = record(100, new Date(2025, 2, 31, 10));
    map['101'] = record(101, new Date(2025, 2, 31, 11));
    const days = dueForecast(map, now);
    expect(days.map((d) => d.busy)).toEqual(days.map((_d, i) => i === 2));
  });
});

describe('review calendar', () => {
  const now = new Date(2025, 9, 27, 8, 0); // the day after the clocks go back, a Monday

  it('is a year of empty weeks for an empty map, ending today', () => {
    const cal = reviewCalendar({}, now);
    expect(cal.weeks).toHaveLength(53);
    expect(new Date(dayDate(cal.weeks[0]![0]!.day)).getDay()).toBe(0);
    expect(cal.weeks.slice(0, 52).every((w) => w.length === 7)).toBe(true);
    expect(cal.weeks[52]!.at(-1)!.day).toBe(dayNumber(now));
    expect(cal.weeks[52]).toHaveLength(2);
    expect([cal.total, cal.activeDays, cal.streak, cal.busiest]).toEqual([0, 0, 0, null]);
  });

  it('shades one record on its local day', () => {
    const solved = new Date(2025, 9, 26, 0, 30); // still the 25th in UTC
    const cal = reviewCalendar({ '1': record(1, null, [solved]) }, now);
    const cells = cal.weeks.flat().filter((c) => c.count > 0);
    expect(cells).toEqual([{ day: dayNumber(solved), count: 1, level: 4 }]);
    expect(cal.streak).toBe(1); // yesterday counts while today has none yet
  });

  it('shades relative to the busiest day, counts the streak, and skips far past and future entries', () => {
    const day = (offset: number, hour = 10) => new Date(2025, 9, 27 + offset, hour);
    const map: ProgressMap = {
      '1': record(1, null, [day(0), day(-1), day(-2), day(-2, 20), day(-2, 21), day(-2, 22)]),
      '2': record(2, null, [day(-4), new Date(1990, 0, 1), new Date(3000, 0, 1)]),
      '3': { ...record(3, null), reviewHistory: [{ date: 'garbage', rating: 'Easy', nextInterval: 7 }] },
    };
    const cal = reviewCalendar(map, now);
    const byDay = new Map(cal.weeks.flat().map((c) => [c.day, c]));
    expect(byDay.get(dayNumber(day(-2)))).toMatchObject({ count: 4, level: 4 });
    expect(byDay.get(dayNumber(day(0)))).toMatchObject({ count: 1, level: 1 });
    expect(cal.total).toBe(7);
    expect(cal.activeDays).toBe(4);
    expect(cal.busiest?.count).toBe(4);
    expect(cal.streak).toBe(3);
  });
});

describe('timestamps placed in a range of days', () => {
  const first = dayNumber(new Date(2025, 2, 29));
  const range = dayRange(first, 4);

  it.each([
    ['before the range', '2025-03-28T22:59:59.999Z', -1],
    ['the first local midnight', '2025-03-28T23:00:00.000Z', 0],
    ['the short day, just before its end', '2025-03-30T21:59:59.999Z', 1],
    ['the day after the clocks go forward', '2025-03-30T22:00:00.000Z', 2],
    ['at the end of the range', '2025-04-01T22:00:00.000Z', 4],
    ['years after it', '2031-06-01T12:00:00.000Z', 4],
    ['years before it', '1999-06-01T12:00:00.000Z', -1],
  ])('%s', (_name, timestamp, index) => {
    expect(rangeDayOf(range, timestamp)).toBe(index);
    if (index >= 0 && index < 4) expect(first + index).toBe(timestampDay(timestamp));
  });

  // Forms the app does not write, and dates whose digits alone would mislead: each lands where
  // Date.parse puts it.
  it.each([
    ['a day past the end of the month', '2025-02-30T12:00:00.000Z'],
    ['the end of a day written as 24:00', '2025-03-29T24:00:00.000Z'],
    ['a leap second', '2025-03-29T23:59:60.000Z'],
    ['month 13', '2025-13-01T00:00:00.000Z'],
    ['month 0', '2025-00-10T00:00:00.000Z'],
    ['an offset instead of Z', '2025-03-30T00:30:00.000+02:00'],
    ['a date alone', '2025-03-31'],
    ['no milliseconds', '2025-03-31T12:00:00Z'],
    ['a six-digit year', '+002025-03-31T12:00:00.000Z'],
    ['a date string in words', 'Mon, 31 Mar 2025 12:00:00 GMT'],
    ['digits in the wrong places', '2025-0a-31T12:00:00.000Z'],
  ])('%s', (_name, timestamp) => {
    const day = timestampDay(timestamp);
    const expected = day === null ? NaN : Math.min(4, Math.max(-1, day - first));
    expect(rangeDayOf(range, timestamp)).toBe(expected);
  });

  it.each([null, undefined, '', 'soon', 42])('%o is in no day', (value) => {
    expect(rangeDayOf(range, value)).toBeNaN();
  });

  // Havana skips and repeats its midnights, Santiago and Beirut change clocks at 24:00, Kolkata and
  // Chatham are off by parts of an hour, Monrovia in 1935 by 44 min 30 s, so its days started
  // between minutes; Casablanca turns its clocks back and forth around Ramadan, weeks apart.
  const zones: [string, number][] = [
    ['Europe/Berlin', 2025],
    ['America/Havana', 2025],
    ['America/Santiago', 2025],
    ['Asia/Beirut', 2025],
    ['Asia/Kolkata', 2025],
    ['Pacific/Chatham', 2025],
    ['Africa/Monrovia', 1935],
    ['Africa/Casablanca', 2025],
  ];
  function inZone(zone: string, work: () => void) {
    process.env.TZ = zone;
    try {
      work();
    } finally {
      process.env.TZ = 'Europe/Berlin';
    }
  }

  it.each(zones)('starts each day of a year in %s (%i) where the Date constructor does', (zone, year) =>
    inZone(zone, () => {
      const range = dayRange(dayNumber(new Date(year, 0, 1)), 365);
      const expected = Array.from({ length: 366 }, (_v, i) => new Date(year, 0, 1 + i));
      expect([...range.startsMs]).toEqual(expected.map((d) => d.getTime()));
    }),
  );

  it.each(zones)('agrees with the local day of every quarter hour of a year in %s (%i)', (zone, year) =>
    inZone(zone, () => {
      const first = dayNumber(new Date(year, 0, 1));
      const yearRange = dayRange(first, 365);
      const wrong: string[] = [];
      for (let t = Date.UTC(year - 1, 11, 31, 12); t < Date.UTC(year + 1, 0, 1, 12); t += 900_000 + 7) {
        const timestamp = new Date(t).toISOString();
        const expected = Math.min(365, Math.max(-1, dayNumber(new Date(t)) - first));
        if (rangeDayOf(yearRange, timestamp) !== expected) wrong.push(timestamp);
      }
      expect(wrong).toEqual([]);
    }),
  );

  it.each(['2025-02-29T12:00:00.000Z', '2025-04-31T23:30:00.000Z', '2025-11-31T00:00:00.000Z'])(
    'rolls %s, a day past the end of its month, over as Date.parse does',
    (timestamp) => {
      const yearFirst = dayNumber(new Date(2025, 0, 1));
      expect(yearFirst + rangeDayOf(dayRange(yearFirst, 365), timestamp)).toBe(timestampDay(timestamp));
    },
  );
});

describe('all three tables in one pass', () => {
  const now = new Date(2025, 9, 27, 8, 0);
  const day = (offset: number, hour = 10) => new Date(2025, 9, 27 + offset, hour);

  it('equals each table drawn on its own', () => {
    const map: ProgressMap = {
      [String(CATALOGUE[0]!.id)]: record(CATALOGUE[0]!.id, day(3), [day(0), day(-1), day(-200), new Date(1990, 0, 1)]),
      '3001': record(3001, day(-9), [day(-2, 23), day(400)]),
      '3002': record(3002, day(20), [day(-3)], 'solved'),
      '3003': { ...record(3003, null), reviewHistory: [{ date: 'garbage', rating: 'Easy', nextInterval: 7 }] },
    };
    const minutes = forecastMinutes(map, minutesEstimate(CATALOGUE, map), now, 14);
    expect(chartTables(CATALOGUE, map, now)).toEqual({
      forecast: dueForecast(map, now).map((d, i) => ({ ...d, minutes: minutes[i] })),
      calendar: reviewCalendar(map, now),
      coverage: categoryCoverage(CATALOGUE, map),
    });
  });

  it('follows a streak back past the calendar into earlier reviews', () => {
    const history = Array.from({ length: 400 }, (_v, i) => day(-i - 1, 12));
    const cal = chartTables(CATALOGUE, { '1': record(1, null, history) }, now).calendar;
    expect(cal.streak).toBe(400);
    expect(cal.activeDays).toBe(cal.weeks.flat().length - 1); // every day but today
  });
});

describe('category coverage', () => {
  it('lists the 18 categories with nothing solved for an empty map', () => {
    const rows = categoryCoverage(CATALOGUE, {});
    expect(rows.map((r) => r.category)).toEqual([...CATEGORIES]);
    expect(rows).toHaveLength(18);
    expect(rows.reduce((a, r) => a + r.total, 0)).toBe(149);
    expect(rows.every((r) => r.solved === 0)).toBe(true);
  });

  it('counts reviewing and solved records of catalogue questions only', () => {
    const first = CATALOGUE[0]!;
    const map: ProgressMap = {
      [String(first.id)]: record(first.id, null),
      [String(CATALOGUE[1]!.id)]: record(CATALOGUE[1]!.id, null, [], 'not_started'),
      '99999': record(99999, null),
    };
    const rows = categoryCoverage(CATALOGUE, map);
    expect(rows.find((r) => r.category === first.category)?.solved).toBe(1);
    expect(rows.reduce((a, r) => a + r.solved, 0)).toBe(1);
  });
});
