// The solve checker while a LeetCode session is stored: it reads the account's own progress
// list and submissions through the host's proxy instead of the public last-20 list, so a day
// with 25 solves loses none; an expired session is removed and said so.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeHostBridge } from '../tracker/testing/fakeHostBridge';
import { EXPIRED_TEXT } from './leetcodeGraphql';

let host: FakeHostBridge;
const NOW = Date.parse('2025-06-20T18:00:00Z');
const LAST_CHECK = Date.parse('2025-06-20T06:00:00Z');

/** Answers the proxy's commands with `respond`'s status and JSON for each GraphQL request. */
function serveGraphql(respond: (request: { query: string; variables: Record<string, unknown> }) => [number, unknown]) {
  const bodies = new Map<number, number[]>();
  let nextRid = 100;
  const requests: { query: string; variables: Record<string, unknown> }[] = [];
  host.commands.set('plugin:http|fetch', ({ clientConfig }) => {
    const config = clientConfig as { url: string; data: number[] };
    const request = JSON.parse(new TextDecoder().decode(Uint8Array.from(config.data)));
    requests.push(request);
    const [status, body] = respond(request);
    const rid = nextRid++;
    bodies.set(rid, [...new TextEncoder().encode(JSON.stringify(body)), 0]);
    return rid;
  });
  host.commands.set('plugin:http|fetch_send', ({ rid }) => ({
    status: 200,
    statusText: 'OK',
    url: 'http://127.0.0.1:18433/graphql',
    headers: [['content-type', 'application/json']],
    rid,
  }));
  host.commands.set('plugin:http|fetch_read_body', ({ rid }) => {
    const piece = bodies.get(rid as number);
    bodies.set(rid as number, [1]);
    return piece ?? [1];
  });
  return requests;
}

/** Moves virtual time on in small steps, letting real module loads land in between. */
async function settle<T>(work: Promise<T>): Promise<T> {
  let done = false;
  void work.finally(() => (done = true)).catch(() => undefined);
  for (let i = 0; i < 2000 && !done; i++) {
    await vi.advanceTimersByTimeAsync(100);
    await new Promise((resolve) => setImmediate(resolve));
  }
  return work;
}

beforeEach(() => {
  vi.resetModules();
  // Virtual time: the checker keeps to two requests a second, as every signed-in read does.
  vi.useFakeTimers({ now: NOW, toFake: ['Date', 'setTimeout', 'clearTimeout'] });
  host = new FakeHostBridge();
  host.install();
  host.seed('lc-solve-inbox', {
    username: 'signed-in account',
    items: [],
    seen: [],
    lastCheckAt: LAST_CHECK,
    lastAttemptAt: LAST_CHECK,
    failures: 0,
    lastError: null,
  });
  host.commands.set('leetcode_session_status', () => ({ signedIn: true }));
  host.commands.set('leetcode_sign_out', () => null);
});
afterEach(() => {
  vi.useRealTimers();
  FakeHostBridge.uninstall();
});

describe('checks while signed in', () => {
  it('offers all 25 solves of a day, reading only problems submitted to since the last check', async () => {
    const solvedToday = Array.from({ length: 25 }, (_, i) => ({
      frontendId: String(3000 + i),
      title: `Problem ${i}`,
      titleSlug: `problem-${i}`,
      difficulty: 'EASY',
      lastSubmittedAt: new Date(LAST_CHECK + (i + 1) * 60_000).toISOString(),
      topicTags: [],
    }));
    const older = { ...solvedToday[0]!, frontendId: '1', title: 'Two Sum', titleSlug: 'two-sum', lastSubmittedAt: '2025-06-01T08:00:00Z' };
    const requests = serveGraphql(({ variables }) => {
      if ('filters' in variables) return [200, { data: { userProgressQuestionList: { totalNum: 26, questions: [...solvedToday, older] } } }];
      const i = Number(String(variables.questionSlug).replace('problem-', ''));
      return [200, { data: { questionSubmissionList: { hasNext: false, lastKey: null, submissions: [{ id: `s${i}`, status: 10, timestamp: String((LAST_CHECK + (i + 1) * 60_000) / 1000) }] } } }];
    });
    const { checkNow } = await import('./solveChecker');
    const state = await settle(checkNow());
    expect(state.lastError).toBeNull();
    expect(state.items).toHaveLength(25);
    expect(requests.some((r) => r.variables.questionSlug === 'two-sum')).toBe(false);
    expect(requests.some((r) => r.query.includes('recentAcSubmissionList'))).toBe(false);
  });

  it('removes an expired session and says so', async () => {
    serveGraphql(() => [200, { errors: [{ message: 'User is not authenticated' }], data: null }]);
    const { checkNow } = await import('./solveChecker');
    const state = await settle(checkNow());
    expect(state.lastError).toBe(EXPIRED_TEXT);
    expect(host.count('leetcode_sign_out')).toBe(1);
    expect(state.items).toEqual([]);
  });
});
