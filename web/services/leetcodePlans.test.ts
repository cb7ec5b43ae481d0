import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { getFetchedPlans } from '../tracker';
import type { GraphqlAnswer } from './leetcodeGraphql';
import { LeetCodeClient } from './leetcodeGraphql';
import { dailyQuestion, parseDailyAnswer, parsePlanAnswer, refreshPlans } from './leetcodePlans';

const q = (id: string, title: string, slug: string, difficulty = 'EASY', tags = [{ name: 'Array', slug: 'array' }]) => ({
  questionFrontendId: id, title, titleSlug: slug, difficulty, topicTags: tags,
});

const PLAN = {
  studyPlanV2Detail: {
    name: 'LeetCode 75',
    planSubGroups: [
      { name: 'Array / String', questions: [q('1768', 'Merge Strings Alternately', 'merge-strings-alternately'), q('1', 'Two Sum', 'two-sum', 'Easy')] },
      { name: 'Two Pointers', questions: [q('283', 'Move Zeroes', 'move-zeroes', 'Easy', []), q('x', 'Broken', 'broken')] },
    ],
  },
};

describe('plan answers', () => {
  it('reads the questions of every group in order, in the tracker shape', () => {
    const plan = parsePlanAnswer(PLAN);
    expect(plan.name).toBe('LeetCode 75');
    expect(plan.questions).toEqual([
      { id: 1768, title: 'Merge Strings Alternately', slug: 'merge-strings-alternately', difficulty: 'Easy', topics: ['Array'], category: 'Array' },
      { id: 1, title: 'Two Sum', slug: 'two-sum', difficulty: 'Easy', topics: ['Array'], category: 'Array' },
      { id: 283, title: 'Move Zeroes', slug: 'move-zeroes', difficulty: 'Easy', topics: [], category: 'General' },
    ]);
  });

  it.each([
    ['no plan', { studyPlanV2Detail: null }],
    ['groups not a list', { studyPlanV2Detail: { name: 'X', planSubGroups: {} } }],
    ['a group without questions', { studyPlanV2Detail: { name: 'X', planSubGroups: [{ name: 'A' }] } }],
    ['no readable question', { studyPlanV2Detail: { name: 'X', planSubGroups: [{ name: 'A', questions: [q('1', 'T', 'Not A Slug')] }] } }],
  ])('refuses a malformed answer: %s', (_name, data) => {
    expect(() => parsePlanAnswer(data as Record<string, unknown>)).toThrow('LeetCode answered in a form Mirevo does not understand');
  });

  it('reads the daily question and refuses one without a question', () => {
    const data = { activeDailyCodingChallengeQuestion: { date: '2026-12-16', link: '/problems/two-sum/', question: q('1', 'Two Sum', 'two-sum', 'Medium') } };
    expect(parseDailyAnswer(data)).toMatchObject({ date: '2026-12-16', question: { id: 1, difficulty: 'Medium' } });
    expect(() => parseDailyAnswer({ activeDailyCodingChallengeQuestion: { date: 'd', link: 'l', question: null } })).toThrow();
  });
});

describe('reading through the client', () => {
  let sent: string[] = [];
  const client = (answer: (body: string) => GraphqlAnswer | Error) =>
    new LeetCodeClient({
      minGapMs: 0,
      transport: async (body) => {
        sent.push(body);
        const a = answer(body);
        if (a instanceof Error) throw a;
        return a;
      },
    });
  const ok = (data: unknown): GraphqlAnswer => ({ status: 200, contentType: 'application/json', text: JSON.stringify({ data }), retryAfter: null });
  beforeEach(() => {
    localStorage.clear();
    sent = [];
  });
  afterEach(() => localStorage.clear());

  it('reads both plans once, then not again within a week, then again', async () => {
    const reader = client(() => ok(PLAN));
    await expect(refreshPlans(new Date(2026, 2, 1, 9), reader)).resolves.toBe(true);
    expect(sent.map((b) => JSON.parse(b).variables.planSlug)).toEqual(['leetcode-75', 'top-interview-150']);
    expect((await getFetchedPlans()).map((p) => [p.id, p.questions.length])).toEqual([['leetcode-75', 3], ['top-interview-150', 3]]);
    await expect(refreshPlans(new Date(2026, 2, 7, 23), reader)).resolves.toBe(false);
    expect(sent).toHaveLength(2);
    await refreshPlans(new Date(2026, 2, 8, 0, 30), reader);
    expect(sent).toHaveLength(4);
  });

  it('offline, or with a malformed answer, keeps what it had and says nothing', async () => {
    await refreshPlans(new Date(2026, 2, 1), client(() => ok(PLAN)));
    await expect(refreshPlans(new Date(2026, 2, 20), client(() => new Error('offline')))).resolves.toBe(false);
    await expect(refreshPlans(new Date(2026, 2, 20), client(() => ok({ studyPlanV2Detail: 'x' })))).resolves.toBe(false);
    expect(await getFetchedPlans()).toHaveLength(2);
    await expect(dailyQuestion(new Date(2026, 2, 20), client(() => new Error('offline')))).resolves.toBeNull();
  });

  it('the daily question is read once a day', async () => {
    const data = { activeDailyCodingChallengeQuestion: { date: '2026-03-20', link: '/problems/two-sum/', question: q('1', 'Two Sum', 'two-sum') } };
    const reader = client(() => ok(data));
    expect((await dailyQuestion(new Date(2026, 2, 20, 8), reader))?.question.slug).toBe('two-sum');
    expect((await dailyQuestion(new Date(2026, 2, 20, 22), reader))?.question.slug).toBe('two-sum');
    expect(sent).toHaveLength(1);
    await dailyQuestion(new Date(2026, 2, 21, 8), reader);
    expect(sent).toHaveLength(2);
  });
});
