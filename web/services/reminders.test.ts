// The reminder's count is what the dashboard lists as due today, custom questions included.
import { beforeEach, describe, expect, it } from 'vitest';
import { dueCount } from './reminders';

const DAY = 86_400_000;
const due = (id: number) => {
  const solved = new Date(Date.now() - 5 * DAY).toISOString();
  return {
    id,
    status: 'reviewing',
    notes: '',
    solvedAt: solved,
    nextReviewDate: new Date(Date.now() - DAY).toISOString(),
    interval: 3,
    reviewHistory: [{ date: solved, rating: 'Medium', nextInterval: 3 }],
  };
};

beforeEach(() => localStorage.clear());

describe('the reminder count', () => {
  it('counts a due custom question beside the due catalogue questions', async () => {
    localStorage.setItem('lc-progress', JSON.stringify({ 1: due(1), 217: due(217), 1929: due(1929), 5001: due(5001) }));
    localStorage.setItem(
      'lc-custom-questions',
      JSON.stringify([{ id: 1929, title: 'Concatenation of Array', slug: 'concatenation-of-array', difficulty: 'Easy', topics: ['Array'], category: 'Array' }]),
    );
    // 5001 has a record but no question: the dashboard does not list it, so neither is it counted.
    expect(await dueCount()).toBe(3);
  });

  it('is zero with nothing stored', async () => {
    expect(await dueCount()).toBe(0);
  });
});
