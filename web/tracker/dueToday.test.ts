import { describe, expect, it } from 'vitest';
import { dueTracked } from './dueToday';
import type { ProgressMap } from './progressTypes';
import { reviewingRecord as reviewing } from './testing/reviewingRecord';

const HOUR = 3_600_000;
const DAY = 24 * HOUR;
const at = (offsetMs: number) => new Date(Date.now() + offsetMs).toISOString();

describe('due among the tracked questions', () => {
  const custom = [
    { id: 1929, title: 'Concatenation of Array', slug: 'concatenation-of-array', difficulty: 'Easy' as const, topics: ['Array'], category: 'Array' },
    { id: 2009, title: 'Not due', slug: 'not-due', difficulty: 'Hard' as const, topics: [], category: 'Array' },
  ];
  it.each([
    ['a due custom question joins the catalogue entries, after them', { '1929': reviewing(1929, at(-3 * DAY), at(-HOUR)), '217': reviewing(217, at(-5 * DAY), at(-HOUR)) }, [217, 1929]],
    ['a custom question not yet due stays out', { '2009': reviewing(2009, at(-DAY), at(DAY)) }, []],
    ['a record without a custom question behind it is no question', { '9001': reviewing(9001, at(-3 * DAY), at(-HOUR)) }, []],
    ['a "solved" custom question is never due', { '1929': { ...reviewing(1929, at(-3 * DAY), at(-HOUR)), status: 'solved' as const } }, []],
  ])('%s', (_name, progress, due) => {
    expect(dueTracked(custom, progress).map((q) => q.id)).toEqual(due);
  });
});
