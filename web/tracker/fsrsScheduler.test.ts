// The adaptive scheduler: a card derived by replaying the stored history must be the card that
// reviewing step by step gives, and each rating's interval must follow from it.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createEmptyCard, fsrs, Rating as Grade, type Grade as FsrsGrade } from 'ts-fsrs';
import { FSRS_RATINGS, fsrsIntervals, gradeOf, replayHistory, schedulerFor } from './fsrsScheduler';
import { getProgress, markSolved, recordReview, saveReviewSettings } from './index';
import type { Rating, ReviewEntry } from './progressTypes';

const DAY = 86_400_000;
const START = Date.parse('2025-03-01T09:15:00.000Z');

beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(START);
});
afterEach(() => vi.useRealTimers());

const entry = (day: number, rating: string, nextInterval = 1): ReviewEntry =>
  ({ date: new Date(START + day * DAY).toISOString(), rating, nextInterval }) as ReviewEntry;

describe('replaying a history', () => {
  it('gives the card that reviewing step by step through ts-fsrs gives', () => {
    const steps: Array<[number, FsrsGrade]> = [[0, Grade.Good], [3, Grade.Easy], [20, Grade.Again], [27, Grade.Hard], [40, Grade.Good]];
    const f = fsrs({ request_retention: 0.9, enable_short_term: false, enable_fuzz: false });
    let card = createEmptyCard(new Date(START));
    for (const [day, grade] of steps) card = f.next(card, new Date(START + day * DAY), grade).card;

    const names: Record<number, string> = { [Grade.Again]: 'Forgot', [Grade.Hard]: 'Hard', [Grade.Good]: 'Medium', [Grade.Easy]: 'Easy' };
    const history = steps.map(([day, grade]) => entry(day, names[grade]!));
    expect(replayHistory(history, schedulerFor(0.9))).toEqual(card);
  });

  it('stores, review by review, exactly the interval the replay offers at that moment', async () => {
    await saveReviewSettings({ scheduler: 'fsrs' });
    const ratings: Rating[] = ['Medium', 'Easy', 'Easy', 'Forgot', 'Hard', 'Medium'];
    const offered: number[] = [];
    for (const [i, rating] of ratings.entries()) {
      const before = (await getProgress(7))?.reviewHistory ?? [];
      const expected = fsrsIntervals(before, 0.9, new Date())[rating];
      const record = i === 0 ? await markSolved(7, expected, rating) : await recordReview(7, rating);
      expect(record.interval).toBe(expected);
      offered.push(expected);
      // Review on the due day; the last review a day late.
      vi.setSystemTime(Date.parse(record.nextReviewDate!) + (i === ratings.length - 2 ? DAY : 0));
    }
    const history = (await getProgress(7))!.reviewHistory;
    expect(history.map((e) => e.rating)).toEqual(ratings);
    expect(history.map((e) => e.nextInterval)).toEqual(offered);
    // The whole history replayed at once is the card the step-by-step reviews built.
    const f = schedulerFor(0.9);
    let card = createEmptyCard(new Date(history[0]!.date));
    for (const e of history) card = f.next(card, new Date(e.date), gradeOf(e.rating)).card;
    expect(replayHistory(history, f)).toEqual(card);
  });

  it('depends on dates and ratings only, not on intervals typed over the offered ones', () => {
    const offered = [entry(0, 'Medium', 3), entry(3, 'Easy', 12)];
    const typed = [entry(0, 'Medium', 30), entry(3, 'Easy', 1)];
    expect(replayHistory(typed, schedulerFor(0.9))).toEqual(replayHistory(offered, schedulerFor(0.9)));
  });

  it.each([
    ['an unknown rating counts as Hard', [entry(0, 'Medium'), entry(4, 'Meh')], [entry(0, 'Medium'), entry(4, 'Hard')]],
    ['an unreadable date is left out', [entry(0, 'Medium'), { date: 'yesterday', rating: 'Easy', nextInterval: 3 }, entry(4, 'Easy')], [entry(0, 'Medium'), entry(4, 'Easy')]],
    ['a date before its predecessor counts as the same moment', [entry(5, 'Medium'), entry(2, 'Easy')], [entry(5, 'Medium'), entry(5, 'Easy')]],
  ] as Array<[string, ReviewEntry[], ReviewEntry[]]>)('%s', (_name, odd, plain) => {
    expect(replayHistory(odd, schedulerFor(0.9))).toEqual(replayHistory(plain, schedulerFor(0.9)));
  });

  it('an empty history is a new card', () => {
    expect(replayHistory([], schedulerFor(0.9))).toBeNull();
    const unreadable = [{ date: 'not a date', rating: 'Easy', nextInterval: 8 }] as ReviewEntry[];
    expect(fsrsIntervals(unreadable, 0.9, new Date(START))).toEqual(fsrsIntervals([], 0.9, new Date(START)));
  });
});

describe('intervals of each rating', () => {
  it.each([
    // history, days after the last entry -> Forgot, Hard, Medium, Easy (ts-fsrs's default
    // parameters, whole days, no fuzz)
    ['a new question', [], 0, [1, 2, 3, 8]],
    ['one solve rated Medium, reviewed when due', [entry(0, 'Medium')], 3, [1, 9, 14, 24]],
    ['three Easy, reviewed when due', [entry(0, 'Easy'), entry(8, 'Easy'), entry(74, 'Easy')], 397, [7, 871, 1186, 1875]],
  ] as Array<[string, ReviewEntry[], number, number[]]>)('%s', (_name, history, after, expected) => {
    const last = history.length ? Date.parse(history.at(-1)!.date) : START;
    const intervals = fsrsIntervals(history, 0.9, new Date(last + after * DAY));
    expect(FSRS_RATINGS.map((r) => intervals[r])).toEqual(expected);
  });

  it('orders the ratings and shortens every interval as the desired retention rises', () => {
    const history = [entry(0, 'Medium'), entry(3, 'Medium')];
    const now = new Date(START + 14 * DAY);
    const low = fsrsIntervals(history, 0.7, now);
    const high = fsrsIntervals(history, 0.97, now);
    for (const intervals of [low, high]) {
      expect(intervals.Forgot).toBeLessThan(intervals.Hard);
      expect(intervals.Hard).toBeLessThan(intervals.Medium);
      expect(intervals.Medium).toBeLessThan(intervals.Easy);
    }
    for (const rating of ['Hard', 'Medium', 'Easy'] as const) expect(high[rating]).toBeLessThan(low[rating]);
  });

  it('never offers less than a day, also for a review moments after the last one', () => {
    const intervals = fsrsIntervals([entry(0, 'Forgot')], 0.97, new Date(START + 60_000));
    for (const rating of FSRS_RATINGS) expect(intervals[rating]).toBeGreaterThanOrEqual(1);
  });

  it("never offers more than the scheduler's maximum of 36,500 days, however long the run of Easy", async () => {
    // Reviews on their due days, always Easy, at the lowest retention: the intervals race to the cap.
    const longest = schedulerFor(0.7).parameters.maximum_interval;
    expect(longest).toBe(36_500);
    let history: ReviewEntry[] = [];
    let at = START;
    let interval = 1;
    let capped = 0;
    for (let i = 0; i < 8; i++) {
      history = [...history, { date: new Date(at).toISOString(), rating: 'Easy', nextInterval: interval }];
      at += interval * DAY;
      const intervals = fsrsIntervals(history, 0.7, new Date(at));
      for (const rating of FSRS_RATINGS) expect(intervals[rating], `${rating} after ${i + 1} reviews`).toBeLessThanOrEqual(longest);
      if (intervals.Easy === longest) capped++;
      interval = intervals.Easy;
    }
    // The run did reach the cap, where ts-fsrs alone offers 36,501 and 36,502 days.
    expect(capped).toBeGreaterThan(0);

    // What a review stores follows the same cap.
    vi.setSystemTime(at);
    localStorage.setItem('lc-progress', JSON.stringify({ 7: { id: 7, status: 'reviewing', notes: '', solvedAt: history[0]!.date, nextReviewDate: new Date(at).toISOString(), interval, reviewHistory: history } }));
    await saveReviewSettings({ scheduler: 'fsrs', desiredRetention: 0.7 });
    expect((await recordReview(7, 'Easy')).interval).toBe(longest);
  });
});
