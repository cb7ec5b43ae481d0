// Interview mode: a due question's rows and header hide category, topics and difficulty, and
// recording its review shows them again.
import { renderToString } from 'preact-render-to-string';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CATALOGUE, getProgress, recordReview, type ProgressRecord } from '../../tracker';
import { QuestionHeader } from './QuestionHeader';
import { concealsDetails, HIDDEN_DETAILS_TEXT } from '../shared/interviewMode';
import { QuestionRow } from '../shared/QuestionRow';

const NOW = Date.parse('2025-05-10T08:00:00.000Z');
const at = (days: number) => new Date(NOW + days * 86_400_000).toISOString();
const question = CATALOGUE.find((q) => q.id === 1)!; // Two Sum: Easy, Arrays & Hashing, Array and Hash Table

const record = (nextReviewDate: string | null, status: ProgressRecord['status'] = 'reviewing'): ProgressRecord => ({
  id: 1, status, notes: '', solvedAt: at(-3), nextReviewDate, interval: 3,
  reviewHistory: [{ date: at(-3), rating: 'Medium', nextInterval: 3 }],
});

beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(NOW);
});
afterEach(() => vi.useRealTimers());

describe('which questions hide their details', () => {
  it.each([
    ['due, mode on', record(at(0)), true, true],
    ['overdue, mode on', record(at(-2)), true, true],
    ['due, mode off', record(at(0)), false, false],
    ['due tomorrow, mode on', record(at(1)), true, false],
    ['no record, mode on', null, true, false],
    ['notes only, mode on', record(null, 'not_started'), true, false],
    ['solved for good, mode on', record(at(-2), 'solved'), true, false],
  ] as const)('%s', (_name, rec, mode, hidden) => {
    expect(concealsDetails(rec, mode)).toBe(hidden);
  });
});

describe('hiding and revealing', () => {
  // The difficulty as a badge's text, a topic and the category.
  const details = ['>Easy<', 'Hash Table', 'Arrays &amp; Hashing'];

  it('the row and the header hide the details of a due question, and show them once it is reviewed', async () => {
    localStorage.setItem('lc-progress', JSON.stringify({ 1: record(at(0)) }));
    const due = (await getProgress(1))!;
    const rowHidden = renderToString(<QuestionRow question={question} record={due} concealed={concealsDetails(due, true)} />);
    const headerHidden = renderToString(<QuestionHeader question={question} details={concealsDetails(due, true) ? 'hidden' : 'shown'} />);
    for (const html of [rowHidden, headerHidden]) {
      expect(html).toContain(HIDDEN_DETAILS_TEXT);
      expect(html).toContain('Two Sum');
      for (const text of details) expect(html).not.toContain(text);
    }

    const reviewed = await recordReview(1, 'Easy', 7);
    expect(concealsDetails(reviewed, true)).toBe(false);
    const rowShown = renderToString(<QuestionRow question={question} record={reviewed} concealed={concealsDetails(reviewed, true)} />);
    const headerShown = renderToString(<QuestionHeader question={question} details="shown" />);
    for (const text of details.slice(0, 2)) expect(rowShown).toContain(text);
    for (const text of details) expect(headerShown).toContain(text);
    for (const html of [rowShown, headerShown]) expect(html).not.toContain(HIDDEN_DETAILS_TEXT);
  });

  it('the header keeps the details invisible while it is not yet known whether to hide them', () => {
    const html = renderToString(<QuestionHeader question={question} details="pending" />);
    expect(html).toContain('detail-details-pending');
    expect(html).toContain('aria-hidden="true"');
  });
});
