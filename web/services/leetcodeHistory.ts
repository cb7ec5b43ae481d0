// The signed-in user's history on LeetCode: every solved problem from the progress list, paged
// until its total, then each problem's accepted submissions. Every answer is checked against
// the shape these queries ask for; anything else stops the read with a clear text.
import type { SolvedProblem } from '../tracker/historyImport';
import type { TopicTag } from '../tracker/topicCategories';
import { isObject, LeetCodeClient, LeetCodeError, SHAPE_TEXT } from './leetcodeGraphql';

const PROGRESS_QUERY =
  'query userProgressQuestionList($filters: UserProgressQuestionListInput) { ' +
  'userProgressQuestionList(filters: $filters) { totalNum questions { ' +
  'frontendId title titleSlug difficulty lastSubmittedAt topicTags { name slug } } } }';

const SUBMISSIONS_QUERY =
  'query submissionList($offset: Int!, $limit: Int!, $lastKey: String, $questionSlug: String!, $status: Int) { ' +
  'questionSubmissionList(offset: $offset, limit: $limit, lastKey: $lastKey, questionSlug: $questionSlug, status: $status) { ' +
  'lastKey hasNext submissions { id status timestamp } } }';

const USER_STATUS_QUERY = 'query userStatus { userStatus { username isSignedIn } }';

/** Accepted, in the service's numbering of submission results. */
export const ACCEPTED = 10;
const PROGRESS_PAGE = 50;
const SUBMISSIONS_PAGE = 20;

/** A problem from the progress list, before its submissions are read. */
interface ProgressEntry {
  frontendId: string;
  title: string;
  slug: string;
  difficulty: string;
  topicTags: TopicTag[];
  /** Milliseconds since the epoch; null when the service gave none. */
  lastSubmittedAt: number | null;
}

function shapeFault(what: string): LeetCodeError {
  return new LeetCodeError('shape', `${SHAPE_TEXT} (${what})`);
}

function tagOf(value: unknown): TopicTag {
  if (!isObject(value) || typeof value.name !== 'string' || typeof value.slug !== 'string') throw shapeFault('a topic tag');
  return { name: value.name, slug: value.slug };
}

function progressEntryOf(value: unknown): ProgressEntry {
  if (!isObject(value)) throw shapeFault('a problem is not an object');
  const { frontendId, title, titleSlug, difficulty, lastSubmittedAt, topicTags } = value;
  if (typeof frontendId !== 'string' && typeof frontendId !== 'number') throw shapeFault('a problem without its number');
  if (typeof title !== 'string' || typeof titleSlug !== 'string' || titleSlug === '') throw shapeFault('a problem without title or slug');
  if (typeof difficulty !== 'string' || !/^(easy|medium|hard)$/i.test(difficulty)) throw shapeFault(`difficulty ${JSON.stringify(difficulty)}`);
  let last: number | null = null;
  if (lastSubmittedAt !== null && lastSubmittedAt !== undefined) {
    last = typeof lastSubmittedAt === 'string' ? Date.parse(lastSubmittedAt) : NaN;
    if (Number.isNaN(last)) throw shapeFault('a last submission time');
  }
  if (topicTags !== null && topicTags !== undefined && !Array.isArray(topicTags)) throw shapeFault('topic tags');
  return {
    frontendId: String(frontendId),
    title,
    slug: titleSlug,
    difficulty,
    topicTags: (topicTags ?? []).map(tagOf),
    lastSubmittedAt: last,
  };
}

/** One page of the progress list. */
export function parseProgressPage(data: Record<string, unknown>): { total: number; entries: ProgressEntry[] } {
  const list = data.userProgressQuestionList;
  if (!isObject(list)) throw shapeFault('no progress list');
  const { totalNum, questions } = list;
  if (typeof totalNum !== 'number' || !Number.isInteger(totalNum) || totalNum < 0) throw shapeFault('no total');
  if (!Array.isArray(questions)) throw shapeFault('no problems');
  return { total: totalNum, entries: questions.map(progressEntryOf) };
}

interface SubmissionsPage {
  /** Accepted instants on this page, in ms. */
  accepted: number[];
  /** Every submission's instant on this page, in ms. */
  all: number[];
  /** Accepted submissions as (id, ms). */
  acceptedIds: { id: string; at: number }[];
  hasNext: boolean;
  lastKey: string | null;
}

/** One page of a problem's submissions; only status 10 counts as accepted. */
export function parseSubmissionsPage(data: Record<string, unknown>): SubmissionsPage {
  const list = data.questionSubmissionList;
  if (!isObject(list)) throw shapeFault('no submission list');
  const { hasNext, lastKey, submissions } = list;
  if (typeof hasNext !== 'boolean' || !Array.isArray(submissions)) throw shapeFault('a submission list without its paging');
  if (lastKey !== null && lastKey !== undefined && typeof lastKey !== 'string') throw shapeFault('a paging key');
  const page: SubmissionsPage = { accepted: [], all: [], acceptedIds: [], hasNext, lastKey: lastKey ?? null };
  for (const entry of submissions) {
    if (!isObject(entry)) throw shapeFault('a submission is not an object');
    const { id, status, timestamp } = entry;
    // The service writes numbers as text; either form is taken.
    const seconds = typeof timestamp === 'string' && /^\d+$/.test(timestamp) ? Number(timestamp) : timestamp;
    const code = typeof status === 'string' && /^\d+$/.test(status) ? Number(status) : status;
    if ((typeof id !== 'string' && typeof id !== 'number') || typeof seconds !== 'number' || !Number.isFinite(seconds) || typeof code !== 'number') {
      throw shapeFault('a submission without id, status or time');
    }
    page.all.push(seconds * 1000);
    if (code === ACCEPTED) {
      page.accepted.push(seconds * 1000);
      page.acceptedIds.push({ id: String(id), at: seconds * 1000 });
    }
  }
  return page;
}

/** The signed-in account's name; null when the session is not signed in. */
export async function readUsername(client: LeetCodeClient): Promise<string | null> {
  const data = await client.query(USER_STATUS_QUERY, {});
  const status = data.userStatus;
  if (!isObject(status) || typeof status.isSignedIn !== 'boolean') throw shapeFault('no sign-in status');
  if (!status.isSignedIn) return null;
  if (typeof status.username !== 'string' || status.username === '') throw shapeFault('no username');
  return status.username;
}

/** Every solved problem in the progress list, each once, in the service's order. */
async function readSolvedList(
  client: LeetCodeClient,
  onTotal: (total: number) => void = () => undefined,
  stopAfterOlderThan: number | null = null,
): Promise<ProgressEntry[]> {
  const seen = new Map<string, ProgressEntry>();
  let total = 0;
  for (let skip = 0; ; ) {
    const data = await client.query(PROGRESS_QUERY, { filters: { skip, limit: PROGRESS_PAGE, questionStatus: 'SOLVED' } });
    const page = parseProgressPage(data);
    total = page.total;
    onTotal(total);
    for (const entry of page.entries) if (!seen.has(entry.slug)) seen.set(entry.slug, entry);
    skip += page.entries.length;
    // A list that shrank while it was read ends early rather than asking forever.
    if (page.entries.length === 0 || skip >= total) break;
    if (stopAfterOlderThan !== null && newestFirstAndOlder(page.entries, stopAfterOlderThan)) break;
  }
  return [...seen.values()];
}

// A page ordered newest first whose last entry is older than `since`: later pages are older still.
function newestFirstAndOlder(entries: readonly ProgressEntry[], since: number): boolean {
  const times = entries.map((e) => e.lastSubmittedAt);
  if (times.some((t) => t === null)) return false;
  for (let i = 1; i < times.length; i++) if (times[i]! > times[i - 1]!) return false;
  return times[times.length - 1]! < since;
}

/** Every accepted submission of one problem; with `since`, the pages stop once they reach older ones. */
async function readAccepted(client: LeetCodeClient, slug: string, since: number | null = null): Promise<{ id: string; at: number }[]> {
  const accepted: { id: string; at: number }[] = [];
  let offset = 0;
  let lastKey: string | null = null;
  for (;;) {
    const data = await client.query(SUBMISSIONS_QUERY, {
      questionSlug: slug,
      offset,
      limit: SUBMISSIONS_PAGE,
      lastKey,
      status: ACCEPTED,
    });
    const page = parseSubmissionsPage(data);
    accepted.push(...page.acceptedIds);
    if (!page.hasNext || page.all.length === 0) break;
    // Submissions come newest first.
    if (since !== null && Math.min(...page.all) < since) break;
    offset += page.all.length;
    lastKey = page.lastKey;
  }
  return accepted;
}

export interface ReadProgress {
  done: number;
  total: number;
}

/** The whole solved history: the list, then each problem's accepted submissions. */
export async function readSolvedHistory(client: LeetCodeClient, onProgress: (progress: ReadProgress) => void): Promise<SolvedProblem[]> {
  let total = 0;
  const entries = await readSolvedList(client, (t) => {
    total = t;
    onProgress({ done: 0, total });
  });
  total = entries.length;
  onProgress({ done: 0, total });
  const solved: SolvedProblem[] = [];
  for (const entry of entries) {
    const accepted = await readAccepted(client, entry.slug);
    solved.push({
      frontendId: entry.frontendId,
      title: entry.title,
      slug: entry.slug,
      difficulty: entry.difficulty,
      topicTags: entry.topicTags,
      accepted: accepted.map((a) => a.at),
    });
    onProgress({ done: solved.length, total });
  }
  return solved;
}

/** One accepted submission the solve checker may offer. */
interface SignedInSolve {
  submissionId: string;
  title: string;
  slug: string;
  solvedAt: number;
}

/**
 * Accepted submissions of the problems submitted to since `since` (ms; null: all of them), for
 * the solve checker: the progress list names the problems, their submission lists the solves.
 */
export async function readSolvesSince(client: LeetCodeClient, since: number | null): Promise<SignedInSolve[]> {
  const entries = await readSolvedList(client, undefined, since);
  const recent = entries.filter((e) => since === null || (e.lastSubmittedAt !== null && e.lastSubmittedAt >= since));
  const solves: SignedInSolve[] = [];
  for (const entry of recent) {
    for (const { id, at } of await readAccepted(client, entry.slug, since)) {
      if (since === null || at >= since) solves.push({ submissionId: id, title: entry.title, slug: entry.slug, solvedAt: at });
    }
  }
  return solves;
}
