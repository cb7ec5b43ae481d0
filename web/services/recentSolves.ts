// Asks LeetCode's GraphQL service for a user's most recent accepted submissions. Only the host
// can reach it: the service sends no CORS headers, and it answers only with its own site as
// Referer, which the host's proxy adds.
import { appConfig } from '../config';

/** One accepted submission, as the service gives it. */
export interface RecentSolve {
  submissionId: string;
  title: string;
  slug: string;
  /** When it was accepted, in ms since the epoch. */
  solvedAt: number;
}

type SolveCheckFailure = 'unknown-user' | 'network' | 'shape' | 'rate-limit';

export class SolveCheckError extends Error {
  constructor(
    readonly kind: SolveCheckFailure,
    message: string,
  ) {
    super(message);
  }
}

/** The most the service gives; it has no paging. */
export const RECENT_SOLVES_LIMIT = 20;

const RECENT_SOLVES_QUERY =
  'query recentAcSubmissions($username: String!, $limit: Int!) ' +
  '{ recentAcSubmissionList(username: $username, limit: $limit) { id title titleSlug timestamp } }';

const SHAPE_TEXT = 'LeetCode answered in a form Mirevo does not understand.';

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function solveOf(entry: unknown): RecentSolve {
  if (!isObject(entry)) throw new SolveCheckError('shape', SHAPE_TEXT);
  const { id, title, titleSlug, timestamp } = entry;
  // The service writes numbers as strings; either form is taken.
  const seconds = typeof timestamp === 'string' && /^\d+$/.test(timestamp) ? Number(timestamp) : timestamp;
  if (
    (typeof id !== 'string' && typeof id !== 'number') ||
    typeof title !== 'string' ||
    typeof titleSlug !== 'string' ||
    titleSlug === '' ||
    typeof seconds !== 'number' ||
    !Number.isFinite(seconds)
  ) {
    throw new SolveCheckError('shape', SHAPE_TEXT);
  }
  return { submissionId: String(id), title, slug: titleSlug, solvedAt: seconds * 1000 };
}

/** The solves in an answer (no more than were asked for), or the failure it stands for. */
export function parseRecentSolves(status: number, body: unknown, limit = RECENT_SOLVES_LIMIT): RecentSolve[] {
  if (status === 429) throw new SolveCheckError('rate-limit', 'LeetCode is limiting requests; Mirevo will try again later.');
  if (status < 200 || status > 299) throw new SolveCheckError('network', `LeetCode answered with status ${status}.`);
  if (!isObject(body)) throw new SolveCheckError('shape', SHAPE_TEXT);
  const list = isObject(body.data) ? body.data.recentAcSubmissionList : undefined;
  // A service that answers with more than the query asked for gets no more room for them.
  if (Array.isArray(list)) return list.slice(0, limit).map(solveOf);
  const errors = Array.isArray(body.errors) ? body.errors : [];
  const messages = errors.map((e) => (isObject(e) && typeof e.message === 'string' ? e.message : ''));
  if (messages.some((m) => /does not exist/i.test(m))) {
    throw new SolveCheckError('unknown-user', 'LeetCode knows no user by that name.');
  }
  if (messages.some((m) => /too many|rate/i.test(m))) {
    throw new SolveCheckError('rate-limit', 'LeetCode is limiting requests; Mirevo will try again later.');
  }
  throw new SolveCheckError('shape', SHAPE_TEXT);
}

/** The user's most recent accepted submissions, newest first as the service sends them. */
export async function fetchRecentSolves(username: string): Promise<RecentSolve[]> {
  const { fetch: hostFetch } = await import('./hostFetch');
  let status: number;
  let body: unknown;
  try {
    const response = await hostFetch(appConfig.services.leetcodeGraphql, {
      method: 'POST',
      headers: [['content-type', 'application/json']],
      body: JSON.stringify({ query: RECENT_SOLVES_QUERY, variables: { username, limit: RECENT_SOLVES_LIMIT } }),
    });
    status = response.status;
    const text = await response.text();
    try {
      body = JSON.parse(text);
    } catch {
      body = undefined;
    }
  } catch (error) {
    const reason = error instanceof Error && error.message !== '' ? ` (${error.message})` : '';
    throw new SolveCheckError('network', `Could not reach LeetCode${reason}.`);
  }
  return parseRecentSolves(status, body);
}
