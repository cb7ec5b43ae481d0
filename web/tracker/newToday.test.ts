import { describe, expect, it } from 'vitest';
import { CATALOGUE } from './catalogue';
import { newToday } from './newToday';
import type { ProgressMap, ProgressRecord } from './progressTypes';
import type { Question } from './questionTypes';

const NOW = new Date(2026, 2, 10, 15, 0);
const TODAY = new Date(2026, 2, 10, 8, 0).toISOString();
const YESTERDAY = new Date(2026, 2, 9, 20, 0).toISOString();
const custom: Question = { id: 9001, title: 'Mine', slug: 'mine', difficulty: 'Hard', topics: [], category: 'Custom' };
const plan = [...CATALOGUE.slice(0, 5), custom, CATALOGUE[5]];
const ids = (questions: Question[]) => questions.map((q) => q.id);

function solved(at: string, ...questions: Question[]): ProgressMap {
  const record = (id: number): ProgressRecord => ({
    id, status: 'reviewing', notes: '', solvedAt: at, nextReviewDate: null, interval: 3, reviewHistory: [],
  });
  return Object.fromEntries(questions.map((q) => [String(q.id), record(q.id)]));
}

describe('New today', () => {
  it.each([
    ['the pace from the start of the list', {}, 2, 0, null, [217, 242], 0],
    ['a larger pace', {}, 4, 0, null, [217, 242, 1, 49], 0],
    ['one solved today counts toward the pace', solved(TODAY, plan[0]), 2, 0, null, [242], 1],
    ['solved yesterday does not count', solved(YESTERDAY, plan[0]), 2, 0, null, [242, 1], 0],
    ['the pace met today: nothing more', solved(TODAY, plan[2], plan[4]), 2, 0, null, [], 2],
    ['a custom question in the list takes its turn', solved(YESTERDAY, ...plan.slice(0, 5)), 2, 0, null, [9001, 238], 0],
    ['held while more reviews are due than allowed', {}, 2, 6, 5, [], 0],
    ['not held at the allowed number', {}, 2, 5, 5, [217, 242], 0],
  ] as const)('%s', (_name, progress, pace, dueCount, holdAbove, expected, done) => {
    const result = newToday({ questions: plan, progress, pace, dueCount, holdAbove, now: NOW });
    expect(ids(result.next)).toEqual(expected);
    expect(result.doneToday).toHaveLength(done);
    expect(result.held).toBe(holdAbove !== null && dueCount > holdAbove);
  });

  it('a finished plan offers nothing and is not held', () => {
    const result = newToday({ questions: plan, progress: solved(YESTERDAY, ...plan), pace: 2, dueCount: 9, holdAbove: 0, now: NOW });
    expect(result).toMatchObject({ next: [], finished: true, held: false, remaining: 0 });
  });
});
