// Reading the service's answer: the solves, or which failure it stands for.
import { describe, expect, it } from 'vitest';
import { parseRecentSolves, RECENT_SOLVES_LIMIT, SolveCheckError } from './recentSolves';

const kindOf = (status: number, body: unknown) => {
  try {
    parseRecentSolves(status, body);
    return 'ok';
  } catch (error) {
    return error instanceof SolveCheckError ? error.kind : String(error);
  }
};

describe('the recent accepted submissions answer', () => {
  it('gives the solves with times in ms', () => {
    const body = {
      data: {
        recentAcSubmissionList: [
          { id: '1501', title: 'Two Sum', titleSlug: 'two-sum', timestamp: '1741600000' },
          { id: 1502, title: 'Pow(x, n)', titleSlug: 'powx-n', timestamp: 1741500000 },
        ],
      },
    };
    expect(parseRecentSolves(200, body)).toEqual([
      { submissionId: '1501', title: 'Two Sum', slug: 'two-sum', solvedAt: 1741600000000 },
      { submissionId: '1502', title: 'Pow(x, n)', slug: 'powx-n', solvedAt: 1741500000000 },
    ]);
    expect(parseRecentSolves(200, { data: { recentAcSubmissionList: [] } })).toEqual([]);
  });

  it('takes no more solves than the query asked for, the first ones as sent', () => {
    const list = Array.from({ length: 5000 }, (_, i) => ({ id: String(i), title: `T${i}`, titleSlug: `t-${i}`, timestamp: String(1741600000 - i) }));
    const solves = parseRecentSolves(200, { data: { recentAcSubmissionList: list } });
    expect(solves).toHaveLength(RECENT_SOLVES_LIMIT);
    expect(solves.map((s) => s.submissionId)).toEqual(list.slice(0, RECENT_SOLVES_LIMIT).map((e) => e.id));
  });

  it.each([
    ['an unknown user', 200, { errors: [{ message: 'That user does not exist.' }], data: { recentAcSubmissionList: null } }, 'unknown-user'],
    ['a rate limit by status', 429, null, 'rate-limit'],
    ['a rate limit in the errors', 200, { errors: [{ message: 'Too many requests' }] }, 'rate-limit'],
    ['a server error', 502, { data: null }, 'network'],
    ['a body that is not JSON', 200, undefined, 'shape'],
    ['a list in the wrong place', 200, { data: { other: [] } }, 'shape'],
    ['an entry without a slug', 200, { data: { recentAcSubmissionList: [{ id: '1', title: 'x', timestamp: '1' }] } }, 'shape'],
    ['a time that is no number', 200, { data: { recentAcSubmissionList: [{ id: '1', title: 'x', titleSlug: 'x', timestamp: 'soon' }] } }, 'shape'],
  ])('%s is told apart', (_name, status, body, kind) => {
    expect(kindOf(status, body)).toBe(kind);
  });
});
