// Reading a signed-in history: answer shapes, paging, the pace of two requests a second on a
// virtual clock, waiting out "slow down" answers, cancelling, and the text of each failure.
import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  CANCELLED_TEXT,
  EXPIRED_TEXT,
  LeetCodeClient,
  LeetCodeError,
  MAX_SLOWDOWNS,
  NETWORK_TEXT,
  RATE_LIMIT_TEXT,
  SHAPE_TEXT,
  UNEXPECTED_TEXT,
  answerData,
  backoffMs,
  type GraphqlAnswer,
  type GraphqlTransport,
} from './leetcodeGraphql';
import {
  ACCEPTED,
  parseProgressPage,
  parseSubmissionsPage,
  readSolvedHistory,
  readSolvesSince,
  readUsername,
} from './leetcodeHistory';
import { FakeHostBridge } from '../tracker/testing/fakeHostBridge';

const json = (value: unknown, status = 200): GraphqlAnswer => ({
  status,
  contentType: 'application/json',
  text: JSON.stringify(value),
  retryAfter: null,
});

/** A client on a virtual clock: sleeping moves the clock, and every request start is kept. */
function clientFor(answer: (request: { query: string; variables: Record<string, unknown> }) => GraphqlAnswer | Promise<GraphqlAnswer>, signal?: AbortSignal) {
  let clock = 1_000_000;
  const starts: number[] = [];
  const sleeps: number[] = [];
  const requests: { query: string; variables: Record<string, unknown> }[] = [];
  const transport: GraphqlTransport = async (body) => {
    starts.push(clock);
    const request = JSON.parse(body);
    requests.push(request);
    return answer(request);
  };
  const client = new LeetCodeClient({
    transport,
    now: () => clock,
    sleep: async (ms, s) => {
      if (s?.aborted) throw new LeetCodeError('cancelled', CANCELLED_TEXT);
      sleeps.push(ms);
      clock += ms;
    },
    signal,
  });
  return { client, starts, sleeps, requests };
}

function progressAnswer(total: number, slugs: string[], extra: Record<string, unknown> = {}) {
  return json({
    data: {
      userProgressQuestionList: {
        totalNum: total,
        questions: slugs.map((slug, i) => ({
          frontendId: String(1000 + i),
          title: slug,
          titleSlug: slug,
          difficulty: 'MEDIUM',
          lastSubmittedAt: '2025-06-01T10:00:00+00:00',
          topicTags: [{ name: 'Array', slug: 'array' }],
          ...extra,
        })),
      },
    },
  });
}

const submissions = (list: unknown[], hasNext = false, lastKey: string | null = null) =>
  json({ data: { questionSubmissionList: { lastKey, hasNext, submissions: list } } });

describe('answers sorted into data or a failure', () => {
  const fail = (answer: GraphqlAnswer) => {
    try {
      answerData(answer);
    } catch (error) {
      return error instanceof LeetCodeError ? [error.kind, error.message] : ['slow-down', null];
    }
    return ['data', null];
  };

  it.each([
    ['401', json({}, 401), 'expired', EXPIRED_TEXT],
    ['403', json({}, 403), 'expired', EXPIRED_TEXT],
    ['an error saying the user is not signed in', json({ errors: [{ message: 'User is not authenticated' }], data: null }), 'expired', EXPIRED_TEXT],
    ['a challenge page', { status: 200, contentType: 'text/html', text: '<!DOCTYPE html><title>Just a moment...</title>', retryAfter: null }, 'unexpected', UNEXPECTED_TEXT],
    ['an HTML error page', { status: 503, contentType: 'text/html', text: '<html>down</html>', retryAfter: null }, 'unexpected', UNEXPECTED_TEXT],
    ['JSON with a 500', json({ data: {} }, 500), 'unexpected', UNEXPECTED_TEXT],
    ['JSON that is no object', json([1, 2]), 'unexpected', UNEXPECTED_TEXT],
    ['an answer without data', json({ errors: [{ message: 'Cannot query field "x"' }] }), 'shape', SHAPE_TEXT],
    ['429', json({}, 429), 'slow-down', null],
    ['an error asking to slow down', json({ errors: [{ message: 'Too many requests' }] }), 'slow-down', null],
    ['data', json({ data: { userStatus: {} } }), 'data', null],
  ])('%s', (_name, answer, kind, text) => expect(fail(answer)).toEqual([kind, text]));
});

describe('answer shapes', () => {
  const entry = {
    frontendId: '1',
    title: 'Two Sum',
    titleSlug: 'two-sum',
    difficulty: 'EASY',
    lastSubmittedAt: '2025-06-01T10:00:00+00:00',
    topicTags: [{ name: 'Array', slug: 'array' }],
  };
  it('reads a progress page', () => {
    expect(parseProgressPage({ userProgressQuestionList: { totalNum: 1, questions: [entry] } })).toEqual({
      total: 1,
      entries: [{ frontendId: '1', title: 'Two Sum', slug: 'two-sum', difficulty: 'EASY', topicTags: [{ name: 'Array', slug: 'array' }], lastSubmittedAt: Date.parse('2025-06-01T10:00:00Z') }],
    });
  });

  it.each([
    ['no list', {}],
    ['a total that is text', { userProgressQuestionList: { totalNum: '3', questions: [] } }],
    ['questions that are no list', { userProgressQuestionList: { totalNum: 1, questions: {} } }],
    ['a problem without slug', { userProgressQuestionList: { totalNum: 1, questions: [{ ...entry, titleSlug: '' }] } }],
    ['an unknown difficulty', { userProgressQuestionList: { totalNum: 1, questions: [{ ...entry, difficulty: 'EXTREME' }] } }],
    ['a time that does not parse', { userProgressQuestionList: { totalNum: 1, questions: [{ ...entry, lastSubmittedAt: 'yesterday' }] } }],
    ['a tag without slug', { userProgressQuestionList: { totalNum: 1, questions: [{ ...entry, topicTags: [{ name: 'Array' }] }] } }],
  ])('refuses a progress page with %s', (_name, data) => {
    expect(() => parseProgressPage(data)).toThrow(SHAPE_TEXT);
  });

  it('reads a submissions page: only status 10 is accepted, and numbers may come as text', () => {
    const page = parseSubmissionsPage({
      questionSubmissionList: {
        lastKey: 'k1',
        hasNext: true,
        submissions: [
          { id: '7', status: ACCEPTED, timestamp: '1748772000' },
          { id: 8, status: '10', timestamp: 1748775600 },
          { id: '9', status: 11, timestamp: '1748779200' },
        ],
      },
    });
    expect(page.accepted).toEqual([1748772000_000, 1748775600_000]);
    expect(page.acceptedIds.map((a) => a.id)).toEqual(['7', '8']);
    expect(page.all).toHaveLength(3);
    expect([page.hasNext, page.lastKey]).toEqual([true, 'k1']);
  });

  it.each([
    ['no list', {}],
    ['no paging flag', { questionSubmissionList: { submissions: [] } }],
    ['a time that is no number', { questionSubmissionList: { hasNext: false, submissions: [{ id: '1', status: 10, timestamp: '12:00' }] } }],
    ['no status', { questionSubmissionList: { hasNext: false, submissions: [{ id: '1', timestamp: '1' }] } }],
    ['a paging key that is a number', { questionSubmissionList: { hasNext: false, lastKey: 5, submissions: [] } }],
  ])('refuses a submissions page with %s', (_name, data) => {
    expect(() => parseSubmissionsPage(data)).toThrow(SHAPE_TEXT);
  });

  it('reads the account name, and null when the session is not signed in', async () => {
    const signedIn = clientFor(() => json({ data: { userStatus: { username: 'ada', isSignedIn: true } } }));
    await expect(readUsername(signedIn.client)).resolves.toBe('ada');
    const signedOut = clientFor(() => json({ data: { userStatus: { username: '', isSignedIn: false } } }));
    await expect(readUsername(signedOut.client)).resolves.toBeNull();
  });
});

describe('reading the whole history', () => {
  it('pages the list until its total, then every problem\'s submissions, two requests a second at most', async () => {
    const slugs = Array.from({ length: 120 }, (_, i) => `p${i}`);
    const progress: { done: number; total: number }[] = [];
    const { client, starts, requests } = clientFor(({ variables }) => {
      if ('filters' in variables) {
        const { skip, limit } = variables.filters as { skip: number; limit: number };
        return progressAnswer(120, slugs.slice(skip, skip + limit));
      }
      // p0 has two pages; everything else one accepted and one failed submission
      if (variables.questionSlug === 'p0' && variables.offset === 0) {
        return submissions([{ id: 'a', status: 10, timestamp: '1748772000' }], true, 'next-key');
      }
      return submissions([
        { id: `${variables.questionSlug}-ok`, status: 10, timestamp: '1748858400' },
        { id: `${variables.questionSlug}-bad`, status: 11, timestamp: '1748858500' },
      ]);
    });
    const solved = await readSolvedHistory(client, (p) => progress.push(p));
    expect(solved).toHaveLength(120);
    expect(solved[0]!.accepted).toEqual([1748772000_000, 1748858400_000]);
    expect(solved[5]!.accepted).toEqual([1748858400_000]);
    const lists = requests.filter((r) => 'filters' in r.variables).map((r) => r.variables.filters);
    expect(lists).toEqual([0, 50, 100].map((skip) => ({ skip, limit: 50, questionStatus: 'SOLVED' })));
    const p0 = requests.filter((r) => r.variables.questionSlug === 'p0').map((r) => r.variables);
    expect(p0).toEqual([
      { questionSlug: 'p0', offset: 0, limit: 20, lastKey: null, status: 10 },
      { questionSlug: 'p0', offset: 1, limit: 20, lastKey: 'next-key', status: 10 },
    ]);
    expect(progress.at(-1)).toEqual({ done: 120, total: 120 });
    expect(progress).toContainEqual({ done: 60, total: 120 });
    for (let i = 1; i < starts.length; i++) expect(starts[i]! - starts[i - 1]!).toBeGreaterThanOrEqual(500);
  });

  it('ends the list early when it shrinks while being read', async () => {
    const { client, requests } = clientFor(({ variables }) =>
      'filters' in variables ? progressAnswer(80, (variables.filters as { skip: number }).skip === 0 ? ['a'] : []) : submissions([]),
    );
    const solved = await readSolvedHistory(client, () => undefined);
    expect(solved.map((s) => s.slug)).toEqual(['a']);
    expect(requests.filter((r) => 'filters' in r.variables)).toHaveLength(2);
  });

  it('waits out "slow down" answers, doubling the pause or taking the service\'s, and goes on', async () => {
    let refusals = 2;
    const { client, sleeps } = clientFor(() => {
      if (refusals-- > 0) return { ...json({}, 429), retryAfter: refusals === 0 ? '7' : null };
      return json({ data: { userStatus: { username: 'ada', isSignedIn: true } } });
    });
    await expect(readUsername(client)).resolves.toBe('ada');
    expect(sleeps.filter((ms) => ms >= 2000)).toEqual([2000, 7000]);
  });

  it('gives up after too many slow-downs in a row', async () => {
    const { client, requests } = clientFor(() => json({}, 429));
    await expect(readUsername(client)).rejects.toThrow(RATE_LIMIT_TEXT);
    expect(requests).toHaveLength(MAX_SLOWDOWNS + 1);
  });

  it.each([
    [1, null, 2000],
    [2, null, 4000],
    [6, null, 60000],
    [9, null, 60000],
    [1, 30_000, 30_000],
  ])('pause %i (service said %s) is %i ms', (n, said, ms) => expect(backoffMs(n, said)).toBe(ms));

  it('fails with the network text when the service cannot be reached', async () => {
    const { client } = clientFor(() => Promise.reject(new Error('Could not connect')));
    await expect(readUsername(client)).rejects.toThrow(NETWORK_TEXT);
  });

  it('stops at once when cancelled, asking nothing more', async () => {
    const controller = new AbortController();
    let asked = 0;
    const { client } = clientFor(({ variables }) => {
      asked += 1;
      if (asked === 3) controller.abort();
      return 'filters' in variables ? progressAnswer(5, ['a', 'b', 'c', 'd', 'e']) : submissions([]);
    }, controller.signal);
    await expect(readSolvedHistory(client, () => undefined)).rejects.toThrow(CANCELLED_TEXT);
    expect(asked).toBe(3);
  });
});

describe('solves since the last check', () => {
  it('reads only problems submitted to since then, and only their accepted submissions since then', async () => {
    const since = Date.parse('2025-06-10T00:00:00Z');
    const { client, requests } = clientFor(({ variables }) => {
      if ('filters' in variables) {
        return json({
          data: {
            userProgressQuestionList: {
              totalNum: 2,
              questions: [
                { frontendId: '1', title: 'Two Sum', titleSlug: 'two-sum', difficulty: 'EASY', lastSubmittedAt: '2025-06-11T09:00:00Z', topicTags: [] },
                { frontendId: '20', title: 'Valid Parentheses', titleSlug: 'valid-parentheses', difficulty: 'EASY', lastSubmittedAt: '2025-06-01T09:00:00Z', topicTags: [] },
              ],
            },
          },
        });
      }
      return submissions([
        { id: 'new', status: 10, timestamp: String(Date.parse('2025-06-11T09:00:00Z') / 1000) },
        { id: 'old', status: 10, timestamp: String(Date.parse('2025-06-01T09:00:00Z') / 1000) },
      ]);
    });
    await expect(readSolvesSince(client, since)).resolves.toEqual([
      { submissionId: 'new', title: 'Two Sum', slug: 'two-sum', solvedAt: Date.parse('2025-06-11T09:00:00Z') },
    ]);
    expect(requests.filter((r) => r.variables.questionSlug !== undefined).map((r) => r.variables.questionSlug)).toEqual(['two-sum']);
  });
});

describe('the text shown for a failure', () => {
  afterEach(() => FakeHostBridge.uninstall());

  it.each([
    ['expired', EXPIRED_TEXT, 1],
    ['unexpected', UNEXPECTED_TEXT, 0],
    ['network', NETWORK_TEXT, 0],
    ['shape', SHAPE_TEXT, 0],
    ['rate-limit', RATE_LIMIT_TEXT, 0],
  ] as const)('%s reads "%s"; an expired session is removed from the host', async (kind, text, signOuts) => {
    vi.resetModules();
    const host = new FakeHostBridge();
    host.install();
    const { failureText } = await import('./leetcodeImport');
    const { LeetCodeError: FreshError } = await import('./leetcodeGraphql');
    await expect(failureText(new FreshError(kind, text))).resolves.toBe(text);
    expect(host.count('leetcode_sign_out')).toBe(signOuts);
  });
});
