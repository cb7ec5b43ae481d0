// Switching schedulers: nothing stored changes, due dates already set stay, and the next review
// is planned by the scheduler in force, over records with and without a history.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fsrsIntervals } from './fsrsScheduler';
import { calculateNextInterval, getProgress, recordReview, saveReviewSettings, updateNotes } from './index';
import type { ProgressRecord } from './progressTypes';

const DAY = 86_400_000;
const NOW = Date.parse('2025-05-10T08:00:00.000Z');
const at = (days: number) => new Date(NOW + days * DAY).toISOString();

// A question solved under the ladder 10 days ago (Medium, 3 days) and reviewed Easy 7 days ago.
const LADDER_RECORD: ProgressRecord = {
  id: 1, status: 'reviewing', notes: 'two pointers', solvedAt: at(-10), nextReviewDate: at(0), interval: 7,
  reviewHistory: [
    { date: at(-10), rating: 'Medium', nextInterval: 3 },
    { date: at(-7), rating: 'Easy', nextInterval: 7 },
  ],
};

beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(NOW);
  localStorage.setItem('lc-progress', JSON.stringify({ 1: LADDER_RECORD }));
});
afterEach(() => vi.useRealTimers());

describe('switching schedulers', () => {
  it('changes nothing stored in the progress map, either way', async () => {
    const before = localStorage.getItem('lc-progress');
    await saveReviewSettings({ scheduler: 'fsrs' });
    expect(localStorage.getItem('lc-progress')).toBe(before);
    await saveReviewSettings({ scheduler: 'fixed' });
    expect(localStorage.getItem('lc-progress')).toBe(before);
    await expect(getProgress(1)).resolves.toEqual(LADDER_RECORD);
  });

  it('ladder to adaptive: the next review replays the ladder history and keeps it whole', async () => {
    await saveReviewSettings({ scheduler: 'fsrs' });
    const expected = fsrsIntervals(LADDER_RECORD.reviewHistory, 0.9, new Date(NOW)).Easy;
    const record = await recordReview(1, 'Easy');
    expect(record.interval).toBe(expected);
    expect(expected).not.toBe(calculateNextInterval(7, 'Easy'));
    expect(record.nextReviewDate).toBe(at(expected));
    expect(record.reviewHistory).toEqual([...LADDER_RECORD.reviewHistory, { date: at(0), rating: 'Easy', nextInterval: expected }]);
    expect(record).toMatchObject({ notes: 'two pointers', solvedAt: LADDER_RECORD.solvedAt, status: 'reviewing' });
  });

  it('adaptive back to the ladder: the next review steps from the last interval, "Forgot" included', async () => {
    await saveReviewSettings({ scheduler: 'fsrs' });
    const adaptive = await recordReview(1, 'Forgot');
    expect(adaptive.reviewHistory.at(-1)).toMatchObject({ rating: 'Forgot', nextInterval: adaptive.interval });
    await saveReviewSettings({ scheduler: 'fixed' });
    // The due date set under the adaptive scheduler stays until the next review.
    await expect(getProgress(1)).resolves.toMatchObject({ nextReviewDate: adaptive.nextReviewDate });
    vi.setSystemTime(Date.parse(adaptive.nextReviewDate!));
    const ladder = await recordReview(1, 'Medium');
    expect(ladder.interval).toBe(calculateNextInterval(adaptive.interval, 'Medium'));
    expect(ladder.reviewHistory.map((e) => e.rating)).toEqual(['Medium', 'Easy', 'Forgot', 'Medium']);
  });

  it.each([
    ['no record', null],
    ['a notes-only record', 'notes'],
  ])('adaptive over %s: a new card', async (_name, seed) => {
    localStorage.clear();
    if (seed) await updateNotes(2, 'later');
    await saveReviewSettings({ scheduler: 'fsrs', desiredRetention: 0.8 });
    const record = await recordReview(2, 'Easy');
    expect(record.interval).toBe(fsrsIntervals([], 0.8, new Date(NOW)).Easy);
    expect(record.reviewHistory).toHaveLength(1);
    expect(record.notes).toBe(seed ? 'later' : '');
  });

  it('an interval given by the caller is stored whatever the scheduler', async () => {
    await saveReviewSettings({ scheduler: 'fsrs' });
    await expect(recordReview(1, 'Hard', 14)).resolves.toMatchObject({ interval: 14, nextReviewDate: at(14) });
  });
});
