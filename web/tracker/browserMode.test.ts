// Tracker operations in a plain browser: values live in local storage.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  CATALOGUE, addCustomQuestion, getAllProgress, getCustomQuestions, getProgress, getSettings, getTrackedQuestions,
  markSolved, readSettingsRecord, readTrackerValue, recordReview, saveSettings, updateNotes, updateSettingsRecord,
  writeTrackerValue,
  type ProgressRecord, type Question,
} from './index';

const NOW = new Date('2025-03-01T09:15:00.000Z');
const stored = (key: string): unknown => JSON.parse(localStorage.getItem(key) ?? 'null');

beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(NOW);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('value routing in a browser', () => {
  it.each([
    ['no item', null, { a: 1 }],
    ['empty text', '', { a: 1 }],
    ['null', 'null', { a: 1 }],
    ['malformed JSON', '{"1": {', { a: 1 }],
    ['an array where an object belongs', '[1,2]', { a: 1 }],
    ['a number', '42', { a: 1 }],
    ['a text', '"hello"', { a: 1 }],
    ['an object', '{"b":2}', { b: 2 }],
  ])('%s reads as the fallback unless it fits', async (_name, text, expected) => {
    if (text !== null) localStorage.setItem('lc-progress', text);
    await expect(readTrackerValue('lc-progress', { a: 1 })).resolves.toEqual(expected);
  });

  it('an array fallback refuses an object and takes an array', async () => {
    localStorage.setItem('lc-custom-questions', '{"0": 1}');
    await expect(readTrackerValue('lc-custom-questions', [])).resolves.toEqual([]);
    localStorage.setItem('lc-custom-questions', '[3]');
    await expect(readTrackerValue('lc-custom-questions', [])).resolves.toEqual([3]);
  });

  it('writes the JSON text of the value', async () => {
    await writeTrackerValue('lc-settings', { geminiApiKey: 'k' });
    expect(localStorage.getItem('lc-settings')).toBe('{"geminiApiKey":"k"}');
  });

  it('a storage read that throws gives the fallback', async () => {
    await markSolved(1, 3);
    await expect(getAllProgress()).resolves.toHaveProperty('1');
    vi.spyOn(localStorage, 'getItem').mockImplementation(() => {
      throw new DOMException('The operation is insecure.', 'SecurityError');
    });
    await expect(getAllProgress()).resolves.toEqual({});
  });
});

describe('with nothing stored', () => {
  it('reads every fallback and tracks exactly the catalogue', async () => {
    await expect(getAllProgress()).resolves.toEqual({});
    await expect(getProgress(1)).resolves.toBeNull();
    await expect(getSettings()).resolves.toEqual({ geminiApiKey: '' });
    await expect(getCustomQuestions()).resolves.toEqual([]);
    await expect(getTrackedQuestions()).resolves.toEqual(CATALOGUE);
  });
});

describe('solve, review and notes', () => {
  const nowText = NOW.toISOString();
  const daysAhead = (days: number): string => new Date(NOW.getTime() + days * 86_400_000).toISOString();

  it('marking solved stores a reviewing record with one Medium entry', async () => {
    const record = await markSolved(1, 3);
    const expected: ProgressRecord = {
      id: 1, status: 'reviewing', notes: '', solvedAt: nowText, nextReviewDate: daysAhead(3), interval: 3,
      reviewHistory: [{ date: nowText, rating: 'Medium', nextInterval: 3 }],
    };
    expect(record).toEqual(expected);
    expect(stored('lc-progress')).toEqual({ 1: expected });
    await expect(getProgress(1)).resolves.toEqual(expected);
  });

  it('marking solved after a notes save keeps the notes and sets solvedAt', async () => {
    await updateNotes(217, 'hash set');
    const record = await markSolved(217, 7);
    expect(record).toMatchObject({ status: 'reviewing', notes: 'hash set', solvedAt: nowText, interval: 7 });
    expect(record.reviewHistory).toHaveLength(1);
  });

  it('marking solved again keeps the first solvedAt and appends to the history', async () => {
    await markSolved(1, 3);
    vi.setSystemTime(new Date(NOW.getTime() + 86_400_000));
    const record = await markSolved(1, 5);
    expect(record.solvedAt).toBe(nowText);
    expect(record.reviewHistory.map((e) => e.nextInterval)).toEqual([3, 5]);
  });

  it.each([
    ['custom 14 with Hard', 'Hard', 14, 14],
    ['Medium after 3', 'Medium', undefined, 5],
    ['Easy after 3', 'Easy', undefined, 8],
    ['Hard after 3', 'Hard', undefined, 1],
    ['a zero custom interval counts as none', 'Easy', 0, 8],
    ['a negative custom interval counts as none', 'Medium', -2, 5],
  ] as const)('review: %s', async (_name, rating, custom, interval) => {
    await markSolved(1, 3);
    const record = await recordReview(1, rating, custom);
    expect(record.interval).toBe(interval);
    expect(record.nextReviewDate).toBe(daysAhead(interval));
    expect(record.reviewHistory.at(-1)).toEqual({ date: nowText, rating, nextInterval: interval });
  });

  it('a review never changes solvedAt, status or unknown fields of a record', async () => {
    const old = { id: 5, status: 'solved', notes: 'n', solvedAt: '2024-01-01T00:00:00.000Z', nextReviewDate: null,
      interval: 2, reviewHistory: [], pinned: true };
    localStorage.setItem('lc-progress', JSON.stringify({ 5: old }));
    const record = await recordReview(5, 'Medium');
    expect(record).toMatchObject({ status: 'solved', solvedAt: old.solvedAt, notes: 'n', interval: 3, pinned: true });
  });

  it('a review without a record creates one solved now, reviewing, from an interval of 1', async () => {
    const record = await recordReview(9, 'Easy');
    expect(record).toEqual({ id: 9, status: 'reviewing', notes: '', solvedAt: nowText, nextReviewDate: daysAhead(7),
      interval: 7, reviewHistory: [{ date: nowText, rating: 'Easy', nextInterval: 7 }] });
  });

  it('notes without a record create a not_started record; notes never touch the schedule', async () => {
    await updateNotes(3, '');
    await expect(getProgress(3)).resolves.toEqual({ id: 3, status: 'not_started', notes: '', solvedAt: null,
      nextReviewDate: null, interval: 0, reviewHistory: [] });
    const solved = await markSolved(4, 3);
    await updateNotes(4, 'two passes');
    await expect(getProgress(4)).resolves.toEqual({ ...solved, notes: 'two passes' });
  });

  it.each([
    ['quotes and backslashes', `"quoted" 'single' \\ back \\" mixed`],
    ['emoji and other scripts', '🚀 naïve 漢字 עברית 👩‍💻'],
    ['control characters and lone surrogates', '\u0000\u0001\t\n\r\u001f\u007f \u2028\u2029 \ud800 x \udfff'],
    ['white space kept as typed', '  leading\n\ntrailing  \n'],
    ['a megabyte of text', 'ab🙂\n'.repeat(200_000)],
  ])('notes with %s round-trip unchanged', async (_name, notes) => {
    await updateNotes(1, notes);
    expect((await getProgress(1))?.notes).toBe(notes);
  });
});

describe('unreadable stored values', () => {
  it('malformed records are hidden from reads, kept by writes, and replaced when written to', async () => {
    const good = { id: 1, status: 'reviewing', notes: '', solvedAt: null, nextReviewDate: null, interval: 3, reviewHistory: [] };
    localStorage.setItem('lc-progress', JSON.stringify({ 1: good, 2: 'junk', 3: { id: 3, notes: 7 }, 4: null }));
    await expect(getAllProgress()).resolves.toEqual({ 1: good });
    await expect(getProgress(2)).resolves.toBeNull();
    await updateNotes(1, 'x');
    expect(stored('lc-progress')).toMatchObject({ 2: 'junk', 3: { id: 3, notes: 7 }, 4: null });
    const record = await markSolved(2, 3);
    expect(record).toMatchObject({ id: 2, notes: '', solvedAt: NOW.toISOString(), reviewHistory: [{ rating: 'Medium' }] });
  });

  it('history entries that cannot be read are hidden but kept when more are appended', async () => {
    const record = { id: 1, status: 'reviewing', notes: '', solvedAt: null, nextReviewDate: null, interval: 3,
      reviewHistory: [{ date: 'x', rating: 'Easy', nextInterval: 7 }, 'junk'] };
    localStorage.setItem('lc-progress', JSON.stringify({ 1: record }));
    expect((await getProgress(1))?.reviewHistory).toEqual([{ date: 'x', rating: 'Easy', nextInterval: 7 }]);
    await recordReview(1, 'Hard');
    expect((stored('lc-progress') as Record<string, ProgressRecord>)[1].reviewHistory).toHaveLength(3);
  });

  it.each([
    ['a key that is no text', '{"geminiApiKey": 5}', ''],
    ['an array', '["k"]', ''],
    ['a stored key', '{"geminiApiKey": "AIzaSy-example"}', 'AIzaSy-example'],
  ])('settings with %s', async (_name, text, key) => {
    localStorage.setItem('lc-settings', text);
    await expect(getSettings()).resolves.toEqual({ geminiApiKey: key });
  });

  it('custom question lists: bad entries are hidden but kept and still block their id', async () => {
    const entry: Question = { id: 2, title: 'Add Two Numbers', slug: 'add-two-numbers', difficulty: 'Medium', topics: [], category: 'General' };
    localStorage.setItem('lc-custom-questions', JSON.stringify([{ id: 9, title: 3 }, entry]));
    await expect(getCustomQuestions()).resolves.toEqual([entry]);
    await addCustomQuestion({ ...entry, id: 9 });
    expect(stored('lc-custom-questions')).toEqual([{ id: 9, title: 3 }, entry]);
  });
});

describe('settings in a browser', () => {
  it('the record holds the key', async () => {
    await saveSettings({ geminiApiKey: 'AIza-browser' });
    expect(stored('lc-settings')).toEqual({ geminiApiKey: 'AIza-browser' });
    await expect(getSettings()).resolves.toEqual({ geminiApiKey: 'AIza-browser' });
  });

  it("saving the key keeps other sections' members, and theirs keep the key", async () => {
    await updateSettingsRecord({ leetcodeUsername: 'ada', geminiApiKey: 'never-written' });
    await saveSettings({ geminiApiKey: 'AIza-browser' });
    await updateSettingsRecord({ leetcodeUsername: 'grace' });
    expect(stored('lc-settings')).toEqual({ geminiApiKey: 'AIza-browser', leetcodeUsername: 'grace' });
    await expect(readSettingsRecord()).resolves.toEqual({ geminiApiKey: 'AIza-browser', leetcodeUsername: 'grace' });
  });
});

describe('custom questions', () => {
  const search = (id: number, title: string): Question => ({
    id, title, slug: title.toLowerCase().replace(/ /g, '-'), difficulty: 'Hard', topics: [], category: 'General',
  });

  it('are kept in the order added, after the catalogue; a duplicate id writes nothing', async () => {
    const a = search(2050, 'First Added');
    const b = search(1000, 'Second Added');
    await addCustomQuestion(a);
    await addCustomQuestion(b);
    const setItem = vi.spyOn(localStorage, 'setItem');
    await addCustomQuestion({ ...a, title: 'Changed' });
    expect(setItem).not.toHaveBeenCalled();
    await expect(getCustomQuestions()).resolves.toEqual([a, b]);
    const tracked = await getTrackedQuestions();
    expect(tracked.slice(149)).toEqual([a, b]);
    expect(tracked.slice(0, 149)).toEqual(CATALOGUE);
  });

  it('the duplicate test looks at the custom list only', async () => {
    await addCustomQuestion(search(1, 'Two Sum'));
    await expect(getCustomQuestions()).resolves.toHaveLength(1);
  });
});

describe('a failed write', () => {
  it('rejects and leaves what was stored; later operations still run', async () => {
    await markSolved(1, 3);
    const before = localStorage.getItem('lc-progress');
    vi.spyOn(localStorage, 'setItem').mockImplementationOnce(() => {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    });
    await expect(updateNotes(1, 'lost?')).rejects.toMatchObject({ name: 'QuotaExceededError' });
    expect(localStorage.getItem('lc-progress')).toBe(before);
    await updateNotes(1, 'kept');
    expect((await getProgress(1))?.notes).toBe('kept');
  });
});

describe('time spent on a review', () => {
  it('is stored in whole seconds with the entry, and left out when not timed', async () => {
    await markSolved(1, 3, 'Medium', 1490);
    await recordReview(1, 'Easy', 7);
    await recordReview(1, 'Hard', 1, 600);
    const history = (stored('lc-progress') as Record<string, ProgressRecord>)['1']!.reviewHistory;
    expect(history.map((entry) => entry.duration)).toEqual([1490, undefined, 600]);
    expect(Object.keys(history[1]!)).toEqual(['date', 'rating', 'nextInterval']);
  });

  it.each([
    ['zero', 0],
    ['negative', -5],
    ['fractional', 12.5],
    ['not a number', Number.NaN],
  ])('a %s time is not stored', async (_name, duration) => {
    await markSolved(2, 3, 'Medium', duration);
    const [entry] = (stored('lc-progress') as Record<string, ProgressRecord>)['2']!.reviewHistory;
    expect(entry).not.toHaveProperty('duration');
  });
});
