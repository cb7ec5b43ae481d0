import { describe, expect, it } from 'vitest';
import { CATALOGUE, type ProgressMap, type ProgressRecord } from '../../tracker';
import { dueToday, dueTracked, recentlySolved, solvedCount } from './dashboardLists';

const HOUR = 3_600_000;
const DAY = 24 * HOUR;
const at = (offsetMs: number) => new Date(Date.now() + offsetMs).toISOString();

function reviewing(id: number, solvedAt: string, nextReviewDate: string, interval = 3): ProgressRecord {
  return {
    id,
    status: 'reviewing',
    notes: '',
    solvedAt,
    nextReviewDate,
    interval,
    reviewHistory: [{ date: solvedAt, rating: 'Medium', nextInterval: interval }],
  };
}

const notesOnly: ProgressRecord = {
  id: 49,
  status: 'not_started',
  notes: 'hash the sorted letters',
  solvedAt: null,
  nextReviewDate: null,
  interval: 0,
  reviewHistory: [],
};

// Seven first solves, a day apart, stored in an order unlike the catalogue's.
const sevenSolves: ProgressMap = Object.fromEntries(
  [1, 20, 121, 206, 217, 704, 125].map((id, i) => [String(id), reviewing(id, at(-(i + 1) * DAY), at(DAY))]),
);

const cases: { name: string; progress: ProgressMap; solved: number; due: number[]; recent: number[] }[] = [
  { name: 'nothing stored', progress: {}, solved: 0, due: [], recent: [] },
  {
    name: 'one solve a moment ago with interval 3',
    progress: { '1': reviewing(1, at(-1000), at(3 * DAY - 1000)) },
    solved: 1,
    due: [],
    recent: [1],
  },
  {
    name: 'a passed review date',
    progress: { '1': reviewing(1, at(-5 * DAY), at(3 * DAY)), '217': reviewing(217, at(-4 * DAY), at(-HOUR)) },
    solved: 2,
    due: [217],
    recent: [217, 1],
  },
  {
    name: 'due questions come in catalogue order',
    progress: { '7': reviewing(7, at(-9 * DAY), at(-HOUR)), '217': reviewing(217, at(-8 * DAY), at(-2 * HOUR)) },
    solved: 2,
    due: [217, 7],
    recent: [217, 7],
  },
  { name: 'seven solves: the five latest, latest first', progress: sevenSolves, solved: 7, due: [], recent: [1, 20, 121, 206, 217] },
  {
    name: 'equal first-solve times keep catalogue order',
    progress: { '7': reviewing(7, at(-DAY), at(DAY)), '1': reviewing(1, at(-DAY), at(DAY)), '242': reviewing(242, at(-DAY), at(DAY)) },
    solved: 3,
    due: [],
    recent: [242, 1, 7],
  },
  { name: 'a notes-only record', progress: { '49': notesOnly }, solved: 0, due: [], recent: [] },
  {
    name: 'a due custom question counts as solved only',
    progress: { '9001': reviewing(9001, at(-3 * DAY), at(-HOUR)) },
    solved: 1,
    due: [],
    recent: [],
  },
  {
    name: 'a "solved" record is never due',
    progress: { '20': { ...reviewing(20, at(-10 * DAY), at(-DAY)), status: 'solved' } },
    solved: 1,
    due: [],
    recent: [20],
  },
];

describe('dashboard lists', () => {
  it.each(cases)('$name', ({ progress, solved, due, recent }) => {
    expect(solvedCount(progress)).toBe(solved);
    expect(dueToday(CATALOGUE, progress).map((q) => q.id)).toEqual(due);
    expect(recentlySolved(CATALOGUE, progress).map((q) => q.id)).toEqual(recent);
  });

  it('reviews do not move a question up the recently solved list', () => {
    const progress: ProgressMap = {
      '1': reviewing(1, at(-2 * DAY), at(DAY)),
      '20': { ...reviewing(20, at(-3 * DAY), at(DAY)), reviewHistory: [{ date: at(-1000), rating: 'Easy', nextInterval: 7 }] },
    };
    expect(recentlySolved(CATALOGUE, progress).map((q) => q.id)).toEqual([1, 20]);
  });
});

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
