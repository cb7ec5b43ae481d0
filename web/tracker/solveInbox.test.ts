// The inbox of solves picked up from LeetCode: which solves it offers, once, and when it asks again.
import { describe, expect, it } from 'vitest';
import { CATALOGUE } from './catalogue';
import type { ProgressMap, ProgressRecord } from './progressTypes';
import type { Question } from './questionTypes';
import {
  applyCheck,
  applyFailure,
  droppedText,
  emptyInbox,
  INBOX_LIMIT,
  inboxOf,
  MAX_BACKOFF_MS,
  nextCheckAt,
  questionForSlug,
  timeAgo,
  withoutDroppedNote,
  withoutItem,
} from './solveInbox';

const MIN = 60_000;
const HOUR = 60 * MIN;
const NOW = Date.parse('2025-03-10T12:00:00.000Z');
const custom: Question = { id: 9001, title: 'My Problem', slug: 'my-problem', difficulty: 'Easy', topics: [], category: 'General' };
const questions = [...CATALOGUE, custom];
const solve = (submissionId: string, slug: string, solvedAt: number) => ({ submissionId, slug, title: `T ${slug}`, solvedAt });
const record = (id: number, dates: string[]): ProgressRecord => ({
  id,
  status: 'reviewing',
  notes: '',
  solvedAt: dates[0] ?? null,
  nextReviewDate: null,
  interval: 3,
  reviewHistory: dates.map((date) => ({ date, rating: 'Medium', nextInterval: 3 })),
});

describe('matching a solve to a tracked question', () => {
  it.each([
    ['a catalogue slug', 'two-sum', 1],
    ['a custom question', 'my-problem', 9001],
    // "Pow(x, n)" would derive "pow-x-n"; the service and the catalogue say "powx-n".
    ['the question whose slug is not its title\'s', 'powx-n', 50],
    ['an unknown slug', 'not-in-the-tracker', undefined],
    ['a title-derived slug that is not the stored one', 'pow-x-n', undefined],
  ])('%s', (_name, slug, id) => {
    expect(questionForSlug(slug, questions)?.id).toBe(id);
  });
});

describe('a check', () => {
  it('offers new solves newest first, one per question, known and unknown alike', () => {
    const state = applyCheck(
      emptyInbox('ada'),
      [solve('1', 'two-sum', NOW - 3 * HOUR), solve('2', 'unknown-one', NOW - 2 * HOUR), solve('3', 'two-sum', NOW - HOUR)],
      questions,
      {},
      NOW,
    );
    expect(state.items.map((i) => [i.submissionId, i.slug])).toEqual([
      ['3', 'two-sum'],
      ['2', 'unknown-one'],
    ]);
    expect(state).toMatchObject({ lastCheckAt: NOW, lastAttemptAt: NOW, failures: 0, lastError: null });
  });

  it('passes over a solve already recorded on its local day', () => {
    const local = new Date(NOW - HOUR);
    const sameDay = new Date(local.getFullYear(), local.getMonth(), local.getDate(), 0, 30).toISOString();
    const dayBefore = new Date(local.getFullYear(), local.getMonth(), local.getDate() - 1, 23, 30).toISOString();
    const progress: ProgressMap = { 1: record(1, [sameDay]), 20: record(20, [dayBefore]) };
    const state = applyCheck(emptyInbox('ada'), [solve('1', 'two-sum', NOW - HOUR), solve('2', 'valid-parentheses', NOW - HOUR)], questions, progress, NOW);
    expect(state.items.map((i) => i.slug)).toEqual(['valid-parentheses']);
  });

  it('never offers a submission twice across checks, even once confirmed or dismissed', () => {
    const answer = [solve('1', 'two-sum', NOW - HOUR), solve('2', 'my-problem', NOW - 2 * HOUR)];
    let state = applyCheck(emptyInbox('ada'), answer, questions, {}, NOW);
    state = withoutItem(state, '1');
    state = applyCheck(state, answer, questions, {}, NOW + 30 * MIN);
    expect(state.items.map((i) => i.submissionId)).toEqual(['2']);
    state = withoutItem(state, '2');
    const later = applyCheck(state, [...answer, solve('5', 'two-sum', NOW + 40 * MIN)], questions, {}, NOW + 60 * MIN);
    expect(later.items.map((i) => i.submissionId)).toEqual(['5']);
  });

  it('leaves out unseen solves from well before the last check', () => {
    const first = applyCheck(emptyInbox('ada'), [], questions, {}, NOW);
    const state = applyCheck(first, [solve('9', 'two-sum', NOW - 5 * HOUR), solve('8', 'my-problem', NOW - 10 * MIN)], questions, {}, NOW + 30 * MIN);
    expect(state.items.map((i) => i.submissionId)).toEqual(['8']);
  });
});

describe('when to ask again', () => {
  it('every 30 minutes after a success, never sooner than 5 minutes, longer after each failure', () => {
    expect(nextCheckAt(emptyInbox('ada'))).toBe(0);
    const ok = applyCheck(emptyInbox('ada'), [], questions, {}, NOW);
    expect(nextCheckAt(ok)).toBe(NOW + 30 * MIN);
    const waits: number[] = [];
    let state = ok;
    for (let i = 0; i < 8; i++) {
      state = applyFailure(state, 'Could not reach LeetCode.', NOW);
      waits.push((nextCheckAt(state) - NOW) / MIN);
    }
    expect(waits).toEqual([10, 20, 40, 80, 160, 320, 360, 360]);
    expect(MAX_BACKOFF_MS).toBe(360 * MIN);
    expect(state.lastError).toBe('Could not reach LeetCode.');
    expect(nextCheckAt(applyCheck(state, [], questions, {}, NOW + HOUR))).toBe(NOW + HOUR + 30 * MIN);
  });
});

describe('the stored state', () => {
  it('reads malformed parts as empty and keeps the rest', () => {
    expect(inboxOf('nonsense')).toEqual(emptyInbox());
    const state = inboxOf({ username: 'ada', items: [{ submissionId: '1', slug: 'two-sum', title: 'Two Sum', solvedAt: NOW }, { slug: 3 }], seen: ['1', 2], failures: -1, lastCheckAt: 'x' });
    expect(state).toEqual({ ...emptyInbox('ada'), items: [{ submissionId: '1', slug: 'two-sum', title: 'Two Sum', solvedAt: NOW }], seen: ['1'] });
  });
});

describe('a bounded inbox', () => {
  const many = (count: number, from = 0) =>
    Array.from({ length: count }, (_, i) => solve(String(from + i), `unknown-${from + i}`, NOW - (from + i) * MIN));

  it.each([
    ['an answer far larger than asked for', 0, 5000, 5000 - INBOX_LIMIT],
    ['an answer that just fits', 0, INBOX_LIMIT, 0],
    ['new solves on top of a full inbox', INBOX_LIMIT, 20, 20],
  ])('%s keeps the newest and counts the rest', (_name, waiting, arriving, dropped) => {
    const before = waiting === 0 ? emptyInbox('ada') : applyCheck(emptyInbox('ada'), many(waiting, 100), questions, {}, NOW - HOUR);
    const state = applyCheck(before, many(arriving), questions, {}, NOW);
    expect(state.items).toHaveLength(Math.min(waiting + arriving, INBOX_LIMIT));
    expect(state.items.every((item, i) => i === 0 || state.items[i - 1].solvedAt >= item.solvedAt)).toBe(true);
    // The newest one always stays.
    expect(state.items[0].submissionId).toBe('0');
    expect(state.dropped).toBe(dropped);
  });

  it('a large inbox stored by an earlier build reads back bounded, with the word kept until dismissed', () => {
    const stored = { username: 'ada', items: many(3000), seen: many(3000).map((s) => s.submissionId), dropped: 2 };
    const state = inboxOf(stored);
    expect(state.items).toHaveLength(INBOX_LIMIT);
    expect(state.items[0].submissionId).toBe('0');
    expect(state.seen.length).toBeLessThanOrEqual(500);
    expect(state.dropped).toBe(2 + 3000 - INBOX_LIMIT);
    expect(droppedText(state.dropped)).toMatch(/^2952 older solves were left out/);
    expect(droppedText(1)).toMatch(/^1 older solve was left out/);
    expect(withoutDroppedNote(state).dropped).toBe(0);
  });
});

describe('how long ago', () => {
  it.each([
    [30_000, 'just now'],
    [5 * MIN, '5 minutes ago'],
    [2 * HOUR + 10 * MIN, '2 hours ago'],
    [26 * HOUR, 'yesterday'],
    [3 * 24 * HOUR, '3 days ago'],
  ])('%d ms ago reads "%s"', (ago, text) => {
    expect(timeAgo(NOW - ago, NOW)).toBe(text);
  });
});
