// A LeetCode history turned into records: days in several zones and across clock changes,
// the scheduler's intervals, questions outside the catalogue, what is skipped and why, and the
// spread of past-due reviews.
import { afterAll, afterEach, describe, expect, it } from 'vitest';
import {
  acceptedDays,
  difficultyOf,
  dueLoad,
  ladderIntervals,
  planHistoryImport,
  recordFromDays,
  SKIP_NO_ACCEPTED,
  SKIP_NO_NUMBER,
  SKIP_TRACKED,
  spreadOverdue,
  type SolvedProblem,
} from './historyImport';
import { fsrsMediumIntervals } from './fsrsScheduler';
import { checkTrackerValues } from './trackerFile';
import { isProgressRecord } from './progressShape';
import type { ProgressRecord } from './progressTypes';
import { categoryForTags, nearestCategory } from './topicCategories';

const previousZone = process.env.TZ;
function inZone(zone: string): void {
  process.env.TZ = zone;
}
afterEach(() => inZone('Europe/Berlin'));
afterAll(() => {
  if (previousZone === undefined) delete process.env.TZ;
  else process.env.TZ = previousZone;
});
inZone('Europe/Berlin');

const at = (iso: string) => Date.parse(iso);

function problem(slug: string, accepted: string[], extra: Partial<SolvedProblem> = {}): SolvedProblem {
  return {
    frontendId: '1',
    title: slug,
    slug,
    difficulty: 'EASY',
    topicTags: [],
    accepted: accepted.map(at),
    ...extra,
  };
}

describe('accepted submissions grouped by local calendar day', () => {
  it.each([
    // zone, accepted instants, the first instant of each day
    ['Europe/Berlin', ['2025-06-01T21:30:00Z', '2025-06-01T22:30:00Z'], ['2025-06-01T21:30:00Z', '2025-06-01T22:30:00Z']],
    ['Asia/Tokyo', ['2025-06-01T21:30:00Z', '2025-06-01T22:30:00Z'], ['2025-06-01T21:30:00Z']],
    ['America/Los_Angeles', ['2025-06-01T06:59:00Z', '2025-06-01T07:01:00Z'], ['2025-06-01T06:59:00Z', '2025-06-01T07:01:00Z']],
    ['Pacific/Kiritimati', ['2025-01-01T09:59:00Z', '2025-01-01T10:00:00Z'], ['2025-01-01T09:59:00Z', '2025-01-01T10:00:00Z']],
    // 23:30 EST on 8 March and 03:30 EDT on 9 March, the night the clocks go forward
    ['America/New_York', ['2025-03-09T04:30:00Z', '2025-03-09T07:30:00Z'], ['2025-03-09T04:30:00Z', '2025-03-09T07:30:00Z']],
    // 00:30 CEST and 23:30 CET on 26 October, a 25-hour day: one day
    ['Europe/Berlin', ['2025-10-25T22:30:00Z', '2025-10-26T22:30:00Z'], ['2025-10-25T22:30:00Z']],
    // several accepted the same day, out of order: the day's first stands for it
    ['Europe/Berlin', ['2025-06-02T15:00:00Z', '2025-06-02T08:00:00Z', '2025-06-02T11:00:00Z', '2025-06-04T09:00:00Z'], ['2025-06-02T08:00:00Z', '2025-06-04T09:00:00Z']],
    ['UTC', [], []],
  ])('in %s: %j', (zone, accepted, firsts) => {
    inZone(zone);
    expect(acceptedDays(accepted.map(at)).map((ms) => new Date(ms).toISOString())).toEqual(firsts.map((iso) => new Date(iso).toISOString()));
  });
});

describe('one record per solved problem', () => {
  it('makes the first day the solve and each later day a "Medium" review on the ladder, marked imported', () => {
    const record = recordFromDays(1, [at('2025-06-02T08:00:00Z'), at('2025-06-05T08:00:00Z'), at('2025-06-12T08:00:00Z')], ladderIntervals);
    expect(record).toEqual({
      id: 1,
      status: 'reviewing',
      notes: '',
      solvedAt: '2025-06-02T08:00:00.000Z',
      nextReviewDate: '2025-06-20T08:00:00.000Z',
      interval: 8,
      reviewHistory: [
        { date: '2025-06-02T08:00:00.000Z', rating: 'Medium', nextInterval: 3, imported: true },
        { date: '2025-06-05T08:00:00.000Z', rating: 'Medium', nextInterval: 5, imported: true },
        { date: '2025-06-12T08:00:00.000Z', rating: 'Medium', nextInterval: 8, imported: true },
      ],
    });
  });

  it('keeps the local time of day when the next review falls after a clock change', () => {
    // 10:00 CET on 29 March, three days on: 10:00 CEST on 1 April, 71 hours later.
    const record = recordFromDays(1, [at('2025-03-29T09:00:00Z')], ladderIntervals);
    expect(record.nextReviewDate).toBe('2025-04-01T08:00:00.000Z');
  });

  it('takes the adaptive scheduler\'s intervals for the same history when it is in force', () => {
    const days = [at('2025-01-02T08:00:00Z'), at('2025-01-06T08:00:00Z'), at('2025-01-20T08:00:00Z')];
    const intervals = (dates: readonly Date[]) => fsrsMediumIntervals(dates, 0.9);
    const record = recordFromDays(7, days, intervals);
    const expected = fsrsMediumIntervals(days.map((d) => new Date(d)), 0.9);
    expect(record.reviewHistory.map((e) => e.nextInterval)).toEqual(expected);
    expect(record.interval).toBe(expected[2]);
    expect(expected[2]).toBeGreaterThan(expected[0]!);
    const next = new Date('2025-01-20T08:00:00Z');
    next.setDate(next.getDate() + expected[2]!);
    expect(record.nextReviewDate).toBe(next.toISOString());
  });

  it('writes records an older build still reads: the marker is one extra member', () => {
    const record = recordFromDays(1, [at('2025-06-02T08:00:00Z')], ladderIntervals);
    expect(isProgressRecord(record)).toBe(true);
    expect(checkTrackerValues({ 'lc-progress': { '1': record } })).toMatchObject({ ok: true });
  });
});

describe('difficulty from the service\'s upper-case text', () => {
  it.each([
    ['EASY', 'Easy'],
    ['MEDIUM', 'Medium'],
    ['HARD', 'Hard'],
    ['hard', 'Hard'],
    ['Medium', 'Medium'],
    ['EXTREME', null],
    ['', null],
  ])('%j gives %j', (text, difficulty) => expect(difficultyOf(text)).toBe(difficulty));
});

describe('topic tags to a category', () => {
  const tag = (slug: string, name = slug) => ({ slug, name });
  it.each([
    [[tag('array', 'Array'), tag('trie', 'Trie')], 'Tries'],
    [[tag('string', 'String'), tag('sliding-window', 'Sliding Window')], 'Sliding Window'],
    [[tag('array', 'Array'), tag('dynamic-programming', 'Dynamic Programming')], '1-D Dynamic Programming'],
    [[tag('graph', 'Graph'), tag('shortest-path', 'Shortest Path')], 'Advanced Graphs'],
    [[tag('tree', 'Tree'), tag('depth-first-search', 'Depth-First Search')], 'Trees'],
    [[tag('heap-priority-queue', 'Heap (Priority Queue)'), tag('array', 'Array')], 'Heap / Priority Queue'],
    [[tag('HASH-TABLE', 'Hash Table')], 'Arrays & Hashing'],
    [[tag('math', 'Math')], 'Math & Geometry'],
    // No tag in the table: the category whose questions share the most topics.
    [[tag('design', 'Design'), tag('data-stream', 'Data Stream')], nearestCategory(['Design', 'Data Stream'])],
    [[], 'General'],
    [[tag('brainteaser', 'Brainteaser')], 'General'],
  ])('%j goes to %s', (tags, category) => expect(categoryForTags(tags)).toBe(category));

  it('finds the nearest category by shared topics', () => {
    expect(nearestCategory(['Simulation'])).toBe('Math & Geometry');
    expect(nearestCategory(['Design', 'Trie'])).toBe('Tries');
    expect(nearestCategory(['Nothing Like It'])).toBeNull();
  });
});

describe('the plan of an import', () => {
  const now = new Date('2025-06-20T10:00:00Z');
  const tracked = {
    '1': { id: 1, status: 'reviewing', notes: 'mine', solvedAt: '2025-01-01T00:00:00.000Z', nextReviewDate: '2025-06-25T00:00:00.000Z', interval: 3, reviewHistory: [] },
    '20': { id: 20, status: 'not_started', notes: 'notes only', solvedAt: null, nextReviewDate: null, interval: 0, reviewHistory: [] },
  };
  const solved: SolvedProblem[] = [
    problem('two-sum', ['2025-06-01T08:00:00Z'], { frontendId: '1', title: 'Two Sum' }),
    problem('valid-parentheses', ['2025-06-02T08:00:00Z'], { frontendId: '20', title: 'Valid Parentheses' }),
    problem('contains-duplicate', ['2025-06-18T08:00:00Z', '2025-06-18T09:00:00Z', '2025-06-19T08:00:00Z'], {
      frontendId: '217',
      title: 'Contains Duplicate',
    }),
    problem('add-two-integers', ['2025-06-19T12:00:00Z'], {
      frontendId: '2235',
      title: 'Add Two Integers',
      difficulty: 'HARD',
      topicTags: [
        { name: 'Math', slug: 'math' },
        { name: 'Bit Manipulation', slug: 'bit-manipulation' },
      ],
    }),
    problem('only-failed', [], { frontendId: '3000', title: 'Only Failed' }),
    problem('no-number', ['2025-06-10T08:00:00Z'], { frontendId: 'LCP 01', title: 'No Number' }),
    // The catalogue's slug decides the id, whatever number the service gives.
    problem('binary-search', ['2025-06-15T08:00:00Z'], { frontendId: '9999', title: 'Binary Search' }),
  ];
  const plan = planHistoryImport({ solved, progress: tracked, customQuestions: [], intervals: ladderIntervals, now });

  it('adds one record per untracked solved problem, most recent first', () => {
    expect(plan.records.map((r) => r.id)).toEqual([2235, 217, 704]);
    expect(plan.fromCatalogue).toBe(2);
    expect(plan.outsideCatalogue).toBe(1);
    expect(plan.reviews).toBe(1);
  });

  it('says which problems are skipped and why', () => {
    expect(plan.skipped).toEqual([
      { title: 'No Number', reason: SKIP_NO_NUMBER },
      { title: 'Valid Parentheses', reason: SKIP_TRACKED },
      { title: 'Two Sum', reason: SKIP_TRACKED },
      { title: 'Only Failed', reason: SKIP_NO_ACCEPTED },
    ]);
  });

  it('adds a problem outside the catalogue as a custom question', () => {
    expect(plan.customQuestions).toEqual([
      { id: 2235, title: 'Add Two Integers', slug: 'add-two-integers', difficulty: 'Hard', topics: ['Math', 'Bit Manipulation'], category: 'Bit Manipulation' },
    ]);
  });

  it('does not add a custom question that is already in the list, but adds its record', () => {
    const listed = { id: 2235, title: 'Add Two Integers', slug: 'add-two-integers', difficulty: 'Easy', topics: [], category: 'General' };
    const again = planHistoryImport({ solved, progress: tracked, customQuestions: [listed], intervals: ladderIntervals, now });
    expect(again.customQuestions).toEqual([]);
    expect(again.records.map((r) => r.id)).toContain(2235);
  });

  it('leaves every tracked record out of the plan', () => {
    expect(plan.records.some((r) => r.id === 1 || r.id === 20)).toBe(false);
  });

  it('counts the due load of the next 14 days with the tracked records', () => {
    expect(plan.dueLoad).toHaveLength(14);
    // 2235 was due on 22 June (19 June + 3), 217 on 24 June (19 + 5), 704 on 18 June (past: spread to today);
    // the tracked 1 on 25 June; the notes-only record is never due.
    expect(plan.dueLoad.slice(0, 6)).toEqual([1, 0, 1, 0, 1, 1]);
    expect(plan.dueLoad.reduce((a, b) => a + b, 0)).toBe(4);
    expect(plan.spread).toBe(1);
  });
});

describe('spreading past-due reviews', () => {
  const now = new Date(2025, 5, 20, 15, 30);
  const record = (id: number, due: Date): ProgressRecord => ({
    id,
    status: 'reviewing',
    notes: '',
    solvedAt: '2025-01-01T00:00:00.000Z',
    nextReviewDate: due.toISOString(),
    interval: 3,
    reviewHistory: [],
  });
  const dayOffset = (iso: string | null) => {
    const d = new Date(iso!);
    expect([d.getHours(), d.getMinutes()]).toEqual([0, 0]);
    return Math.round((new Date(d.getFullYear(), d.getMonth(), d.getDate()).getTime() - new Date(2025, 5, 20).getTime()) / 86_400_000);
  };

  it('moves them onto today and the next days, most overdue first, and keeps later dates', () => {
    const records = [
      record(1, new Date(2025, 5, 19)),
      record(2, new Date(2025, 0, 1)),
      record(3, new Date(2025, 5, 25)),
      record(4, new Date(2025, 3, 1)),
    ];
    const spread = spreadOverdue(records, now, 14);
    expect(spread.map((r) => r.id)).toEqual([1, 2, 3, 4]);
    expect(spread[2]).toBe(records[2]);
    // Ranks: 2 (most overdue), 4, 1 -> days 0, 4, 9 of 14.
    expect([dayOffset(spread[1]!.nextReviewDate), dayOffset(spread[3]!.nextReviewDate), dayOffset(spread[0]!.nextReviewDate)]).toEqual([0, 4, 9]);
  });

  it.each([7, 14, 30])('spreads 200 over %i days with no day holding more than its share', (days) => {
    const records = Array.from({ length: 200 }, (_, i) => record(i + 1, new Date(2024, 0, 1 + i)));
    const load = dueLoad(spreadOverdue(records, now, days), now, 31);
    expect(load.slice(0, days).every((n) => n <= Math.ceil(200 / days) && n >= Math.floor(200 / days))).toBe(true);
    expect(load.slice(days).every((n) => n === 0)).toBe(true);
    expect(load.reduce((a, b) => a + b, 0)).toBe(200);
  });

  it('lands on local midnights across a clock change', () => {
    inZone('Europe/Berlin');
    const before = new Date(2025, 2, 28, 12, 0);
    const spread = spreadOverdue([record(1, new Date(2025, 0, 1)), record(2, new Date(2025, 0, 2))], before, 2);
    expect(spread.map((r) => r.nextReviewDate)).toEqual([new Date(2025, 2, 28).toISOString(), new Date(2025, 2, 29).toISOString()]);
  });
});

describe('due load', () => {
  it('counts overdue today, leaves solved and far-off records out', () => {
    const now = new Date(2025, 5, 20, 12);
    const base = { notes: '', solvedAt: null, interval: 1, reviewHistory: [] };
    const load = dueLoad(
      [
        { ...base, id: 1, status: 'reviewing', nextReviewDate: new Date(2025, 5, 1).toISOString() },
        { ...base, id: 2, status: 'reviewing', nextReviewDate: new Date(2025, 5, 20, 23, 59).toISOString() },
        { ...base, id: 3, status: 'reviewing', nextReviewDate: new Date(2025, 5, 21, 0, 1).toISOString() },
        { ...base, id: 4, status: 'solved', nextReviewDate: new Date(2025, 5, 20).toISOString() },
        { ...base, id: 5, status: 'reviewing', nextReviewDate: new Date(2025, 6, 20).toISOString() },
        { ...base, id: 6, status: 'reviewing', nextReviewDate: null },
      ] as ProgressRecord[],
      now,
    );
    expect(load).toEqual([2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]);
  });
});
