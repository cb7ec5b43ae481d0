// Expected review minutes and median times, in a zone with daylight-saving changes.
import { afterAll, describe, expect, it } from 'vitest';
import type { ProgressMap, ProgressRecord, Question, ReviewEntry } from '../../tracker';

const previousZone = process.env.TZ;
process.env.TZ = 'America/New_York';
afterAll(() => {
  if (previousZone === undefined) delete process.env.TZ;
  else process.env.TZ = previousZone;
});

const { forecastMinutes, median, medianTimes, medianTimesText, minutesEstimate, minutesFor, minutesTodayText } = await import('./reviewMinutes');

const q = (id: number, difficulty: Question['difficulty'], category = 'Arrays'): Question => ({
  id,
  title: `Q${id}`,
  slug: `q${id}`,
  difficulty,
  topics: [],
  category,
});
const QUESTIONS = [q(1, 'Easy'), q(2, 'Medium'), q(3, 'Hard'), q(4, 'Easy', 'Trees'), q(5, 'Hard', 'Trees'), q(6, 'Medium', 'Graphs')];

const entry = (date: string, duration?: unknown): ReviewEntry =>
  ({ date, rating: 'Medium', nextInterval: 3, ...(duration === undefined ? {} : { duration }) }) as ReviewEntry;

function record(id: number, next: string | null, history: ReviewEntry[] = [], status: ProgressRecord['status'] = 'reviewing'): ProgressRecord {
  return { id, status, notes: '', solvedAt: history[0]?.date ?? null, nextReviewDate: next, interval: 3, reviewHistory: history };
}

describe('median', () => {
  it.each([
    [[], null],
    [[7], 7],
    [[9, 1, 5], 5],
    [[4, 1, 3, 10], 3.5],
  ])('of %o is %o', (values, expected) => expect(median(values)).toBe(expected));
});

describe('expected minutes of a review', () => {
  it('takes the question’s own median, else its difficulty’s median, else the guess per difficulty', () => {
    const progress: ProgressMap = {
      // Own times: 10, 20 and 60 minutes, median 20.
      '1': record(1, null, [entry('2025-01-01T10:00:00.000Z', 600), entry('2025-01-05T10:00:00.000Z', 1200), entry('2025-01-09T10:00:00.000Z', 3600)]),
      // Another Easy, with one time of 8 minutes: Easy's median over the history is 15 (10, 20, 60, 8 -> 15).
      '4': record(4, null, [entry('2025-01-02T10:00:00.000Z', 480)]),
      // Hard times that do not count: none, zero, negative, text.
      '5': record(5, null, [entry('2025-01-02T10:00:00.000Z'), entry('2025-01-03T10:00:00.000Z', 0), entry('2025-01-04T10:00:00.000Z', -60), entry('2025-01-05T10:00:00.000Z', '900')]),
    };
    const estimate = minutesEstimate(QUESTIONS, progress);
    expect(estimate(1)).toBe(20); // own
    expect(estimate(4)).toBe(8); // own, one time
    expect(estimate(2)).toBe(30); // Medium: nothing timed, the guess
    expect(estimate(3)).toBe(45); // Hard: no usable time, the guess
    expect(estimate(5)).toBe(45);
    expect(estimate(9999)).toBe(30); // unknown question: as Medium
    // A few seconds count as a minute.
    expect(minutesEstimate(QUESTIONS, { '2': record(2, null, [entry('2025-01-01T10:00:00.000Z', 4)]) })(2)).toBe(1);
    // An untimed Easy takes the Easy median of the history.
    const withUntimed = minutesEstimate([...QUESTIONS, q(7, 'Easy')], progress);
    expect(withUntimed(7)).toBe(15);
  });

  it('adds the minutes of each day of the forecast, overdue into today, across a clock change', () => {
    // 8 March 2025 is the day before the clocks go forward in New York.
    const now = new Date(2025, 2, 8, 9, 0);
    const progress: ProgressMap = {
      '1': record(1, new Date(2025, 2, 1, 10).toISOString(), [entry('2025-02-01T10:00:00.000Z', 600)]), // overdue: today, own 10
      '2': record(2, new Date(2025, 2, 8, 23, 30).toISOString()), // later today: Medium guess 30
      '3': record(3, new Date(2025, 2, 9, 23, 30).toISOString()), // tomorrow, after the change: 45
      '6': record(6, new Date(2025, 2, 9, 0, 30).toISOString()), // tomorrow: 30
      '5': record(5, new Date(2025, 2, 30).toISOString()), // past the forecast
      '4': record(4, new Date(2025, 2, 10).toISOString(), [], 'solved'), // never due
      '99': record(99, null), // notes only
    };
    const minutes = forecastMinutes(progress, minutesEstimate(QUESTIONS, progress), now, 14);
    expect(minutes.slice(0, 3)).toEqual([40, 75, 0]);
    expect(minutes).toHaveLength(14);
    expect(minutes.reduce((a, b) => a + b)).toBe(115);
  });

  it('says how long the reviews due now take', () => {
    const estimate = minutesEstimate(QUESTIONS, {});
    expect(minutesTodayText(minutesFor([QUESTIONS[0]!, QUESTIONS[1]!, QUESTIONS[2]!], estimate))).toBe('About 90 minutes of reviews today');
    expect(minutesTodayText(1)).toBe('About 1 minute of reviews today');
  });
});

describe('median time by difficulty and category', () => {
  const now = new Date('2025-06-30T12:00:00.000Z');
  it('counts only timed reviews of the last 90 days, and says the same in words', () => {
    const progress: ProgressMap = {
      '1': record(1, null, [entry('2025-06-01T10:00:00.000Z', 600), entry('2025-06-20T10:00:00.000Z', 1200)]),
      '4': record(4, null, [entry('2025-03-01T10:00:00.000Z', 6000), entry('2025-06-02T10:00:00.000Z', 300)]), // March: outside
      '5': record(5, null, [entry('2025-06-03T10:00:00.000Z', 2700), entry('2025-06-04T10:00:00.000Z')]),
      '2': record(2, null, [entry('2025-06-05T10:00:00.000Z')]), // untimed: no Medium row
      '77': record(77, null, [entry('2025-06-05T10:00:00.000Z', 60)]), // no such question
    };
    const rows = medianTimes(QUESTIONS, progress, now);
    expect(rows.byDifficulty).toEqual([
      { label: 'Easy', minutes: 10, reviews: 3 },
      { label: 'Hard', minutes: 45, reviews: 1 },
    ]);
    expect(rows.byCategory).toEqual([
      { label: 'Arrays', minutes: 15, reviews: 2 },
      { label: 'Trees', minutes: 25, reviews: 2 },
    ]);
    expect(medianTimesText(rows)).toBe(
      'Median time over the last 90 days by difficulty: Easy 10 min (3 reviews), Hard 45 min (1 review); by category: Arrays 15 min (2 reviews), Trees 25 min (2 reviews).',
    );
    expect(medianTimesText(medianTimes(QUESTIONS, {}, now))).toBe('No timed reviews in the last 90 days.');
  });
});
