// The review-log CSV, the flashcard text export and the import of another tracker's CSV,
// against hand-checked fixtures, in a zone far from UTC.
import { afterAll, describe, expect, it } from 'vitest';
import type { Question } from './questionTypes';

const previousZone = process.env.TZ;
process.env.TZ = 'Pacific/Auckland';
afterAll(() => {
  if (previousZone === undefined) delete process.env.TZ;
  else process.env.TZ = previousZone;
});

const { reviewLogCsv, REVIEW_LOG_HEADER } = await import('./reviewLogExport');
const { ankiNotesText } = await import('./ankiExport');
const { readOtherTracker } = await import('./otherTrackerImport');
const { mergeTracker } = await import('./mergeTracker');

const QUESTIONS: Question[] = [
  { id: 1, title: 'Two Sum', slug: 'two-sum', difficulty: 'Easy', topics: ['Array', 'Hash Table'], category: 'Arrays & Hashing' },
  { id: 217, title: 'Contains Duplicate', slug: 'contains-duplicate', difficulty: 'Easy', topics: [], category: 'Arrays & Hashing' },
  { id: 90001, title: 'My <own> "puzzle"', slug: 'my-own-puzzle', difficulty: 'Hard', topics: ['Graph'], category: 'Graphs' },
];

const record = (id: number, history: unknown[], notes = '') => ({
  id,
  status: 'reviewing',
  notes,
  solvedAt: '2026-03-01T09:00:00.000Z',
  nextReviewDate: '2026-03-20T09:00:00.000Z',
  interval: 3,
  reviewHistory: history,
});

describe('review log CSV', () => {
  it('writes one row per review: milliseconds since the epoch whatever the zone, ratings 1 to 4, the state before each review', () => {
    const progress = {
      '217': record(217, [
        { date: '2026-03-01T09:00:00.000Z', rating: 'Medium', nextInterval: 3, duration: 1500 },
        { date: '2026-03-04T09:00:00.000Z', rating: 'Forgot', nextInterval: 1 },
        { date: 'not a date', rating: 'Easy', nextInterval: 7 }, // unreadable: left out
        { date: '2026-03-05T09:00:00.500Z', rating: 'Easy', nextInterval: 7, duration: 95 },
      ]),
      '1': record(1, [{ date: '2026-02-28T23:30:00.000Z', rating: 'Hard', nextInterval: 1, duration: 'x' }]),
      '90001': record(90001, [{ date: '2026-03-02T00:00:00.000Z', rating: 'Easy', nextInterval: 7, duration: 600 }]),
      '5': { id: 5, status: 'not_started', notes: 'only notes', solvedAt: null, nextReviewDate: null, interval: 0, reviewHistory: [] },
    };
    // 2026-03-01T09:00Z = 1772355600000 ms; the states follow the scheduler's replay.
    expect(reviewLogCsv(progress)).toBe(
      [
        REVIEW_LOG_HEADER,
        '1,1772321400000,2,0,0',
        '217,1772355600000,3,0,1500000',
        '217,1772614800000,1,2,0',
        '217,1772701200500,4,2,95000',
        '90001,1772409600000,4,0,600000',
        '',
      ].join('\n'),
    );
  });

  it('is the header alone when nothing was reviewed', () => {
    expect(reviewLogCsv({})).toBe(`${REVIEW_LOG_HEADER}\n`);
  });
});

describe('flashcard text export', () => {
  const progress = {
    '1': record(1, [], 'hash map\tone pass\nO(n)'),
    '90001': record(90001, []),
  };
  const lines = ankiNotesText(progress, QUESTIONS).split('\n');

  it('opens with the file headers and keys each note by its slug', () => {
    expect(lines.slice(0, 6)).toEqual([
      '#separator:tab',
      '#html:true',
      '#notetype:Basic',
      '#columns:GUID\tFront\tBack\tTags',
      '#guid column:1',
      '#tags column:4',
    ]);
    // Tracked questions only, one note each; the same slugs on a second export.
    const notes = lines.slice(6).filter((line) => line !== '');
    expect(notes.map((line) => line.split('\t')[0])).toEqual(['two-sum', 'my-own-puzzle']);
    expect(ankiNotesText(progress, QUESTIONS)).toBe(lines.join('\n'));
  });

  it('keeps every note on one line of four fields, its text as HTML', () => {
    const [twoSum, custom] = lines.slice(6);
    const fields = twoSum!.split('\t');
    expect(fields).toHaveLength(4);
    expect(fields[1]).toBe('1. Two Sum');
    expect(fields[2]).toContain('hash map one pass<br>O(n)');
    expect(fields[2]).toContain('Easy · Arrays &amp; Hashing');
    expect(fields[3]).toBe('mirevo Easy Arrays_&_Hashing');
    expect(custom!.split('\t')[1]).toBe('90001. My &lt;own&gt; &quot;puzzle&quot;');
  });
});

describe('import from another tracker', () => {
  const read = (text: string) => readOtherTracker(text, QUESTIONS);

  it('reads a review log by question number or slug, keeps the time, counts a repeated line once, lists unknown cards', () => {
    const result = read(
      [
        'card_id,review_time,review_rating,review_state,review_duration',
        '217,1772355600000,3,0,1500000',
        'contains-duplicate,1772614800000,1,2,0',
        '217,1772614800000,1,2,0',
        'no-such-question,1772614800000,3,2,0',
        '424242,1772614800000,3,2,0',
        '',
      ].join('\r\n'),
    );
    expect(result.ok).toBe(true);
    if (!result.ok) return;
    const { reading } = result;
    expect(reading).toMatchObject({ reviews: 2, questions: 1, duplicates: 1 });
    expect(reading.skipped).toEqual(['line 5: no question "no-such-question"', 'line 6: no question "424242"']);
    const imported = (reading.values['lc-progress'] as Record<string, { reviewHistory: unknown[]; interval: number; nextReviewDate: string }>)['217']!;
    expect(imported.reviewHistory).toEqual([
      { date: '2026-03-01T09:00:00.000Z', rating: 'Medium', nextInterval: 3, duration: 1500 },
      { date: '2026-03-04T09:00:00.000Z', rating: 'Forgot', nextInterval: 1 },
    ]);
    expect(imported.nextReviewDate).toBe('2026-03-05T09:00:00.000Z');
  });

  it('reads slug,date,rating with a bare day at local noon, and merges with what is there', () => {
    const result = read('slug,date,rating\ntwo-sum,2026-03-01,easy\ntwo-sum,2026-03-09T10:00:00.000Z,Hard\nmy-own-puzzle,2026-02-10,2\n');
    expect(result.ok).toBe(true);
    if (!result.ok) return;
    const progress = result.reading.values['lc-progress'] as Record<string, { reviewHistory: { date: string; rating: string }[] }>;
    // Noon on 1 March in Auckland (UTC+13) is 23:00 on 28 February in UTC.
    expect(progress['1']!.reviewHistory.map((e) => [e.date, e.rating])).toEqual([
      ['2026-02-28T23:00:00.000Z', 'Easy'],
      ['2026-03-09T10:00:00.000Z', 'Hard'],
    ]);
    expect(progress['90001']!.reviewHistory[0]!.rating).toBe('Hard');
    const mine = { 'lc-progress': { '1': record(1, [{ date: '2026-03-09T10:00:00.000Z', rating: 'Hard', nextInterval: 1 }], 'kept') } };
    const merged = mergeTracker(mine, result.reading.values);
    expect(merged.summary).toMatchObject({ added: 1, updated: 1 });
    const one = (merged.values['lc-progress'] as Record<string, { notes: string; reviewHistory: unknown[] }>)['1']!;
    expect(one.notes).toBe('kept');
    expect(one.reviewHistory).toHaveLength(2);
  });

  it.each([
    ['a line of the wrong width', 'slug,date,rating\ntwo-sum,2026-03-01\n', 'Line 2 has 2 fields, not 3.'],
    ['a bad date', 'two-sum,2026-02-30,Easy\n', 'Line 1: "2026-02-30" is not a date (YYYY-MM-DD).'],
    ['a bad rating', 'two-sum,2026-03-01,Great\n', 'Line 1: "Great" is not a rating (1 to 4, or Forgot, Hard, Medium, Easy).'],
    ['a time in seconds', 'card_id,review_time,review_rating,review_state,review_duration\n1,1772355600,3,0,0\n', 'Line 2: "1772355600" is not a time in milliseconds.'],
    ['a bad duration', '1,1772355600000,3,0,-5\n', 'Line 1: "-5" is not a duration in milliseconds.'],
    ['neither format', 'a,b\n', 'Line 1 is neither a review log (card_id,review_time,review_rating,review_state,review_duration) nor slug,date,rating.'],
    ['an empty file', '\n\n', 'The file holds no reviews.'],
  ])('%s stops the import and names the line', (_name, text, error) => {
    expect(read(text)).toEqual({ ok: false, error });
  });
});
