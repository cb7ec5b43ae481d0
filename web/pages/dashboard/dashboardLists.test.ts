import { describe, expect, it } from 'vitest';
import { CATALOGUE, dueToday, type ProgressMap, type ProgressRecord } from '../../tracker';
import { recentlySolved, solvedCount } from './dashboardLists';
import { reviewingRecord as reviewing } from '../../tracker/testing/reviewingRecord';

const HOUR = 3_600_000;
const DAY = 24 * HOUR;
const at = (offsetMs: number) => new Date(Date.now() + offsetMs).toISOString();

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
