// Loopback stand-in for LeetCode's GraphQL service as a signed-in user sees it: userStatus for
// the sessions it issued, the progress list of solved problems (paged by skip and limit) and
// each problem's submissions (paged by offset, filtered by status), in the service's answer
// shapes. Faults on demand: a challenge page, "slow down" answers, an expired session, a
// dropped connection, a slow answer. Tests read what it saw from `requests`.
import { randomBytes } from 'node:crypto';
import { createServer } from 'node:http';

const DAY = 86_400_000;
const TAGS = [
  [{ name: 'Array', slug: 'array' }, { name: 'Hash Table', slug: 'hash-table' }],
  [{ name: 'Dynamic Programming', slug: 'dynamic-programming' }],
  [{ name: 'Tree', slug: 'tree' }, { name: 'Depth-First Search', slug: 'depth-first-search' }],
  [{ name: 'Design', slug: 'design' }],
  [],
];
const DIFFICULTIES = ['EASY', 'MEDIUM', 'HARD'];

/** Catalogue questions the generated history starts with: [number, title, slug]. */
export const CATALOGUE_SOLVES = [
  ['1', 'Two Sum', 'two-sum'],
  ['20', 'Valid Parentheses', 'valid-parentheses'],
  ['217', 'Contains Duplicate', 'contains-duplicate'],
  ['704', 'Binary Search', 'binary-search'],
  ['206', 'Reverse Linked List', 'reverse-linked-list'],
];

/**
 * `count` solved problems: the catalogue ones above first, then problems outside the catalogue.
 * Problem i was accepted on 1 to 3 days within the last 120 days, sometimes twice a day, and
 * has a failed submission too.
 */
export function solvedHistory(count, now = Date.now()) {
  const problems = [];
  for (let i = 0; i < count; i++) {
    const known = CATALOGUE_SOLVES[i];
    const frontendId = known ? known[0] : String(5000 + i);
    const firstDay = now - ((i * 7) % 120 + 3) * DAY;
    const days = 1 + (i % 3);
    const submissions = [];
    for (let d = 0; d < days; d++) {
      const at = firstDay + d * 2 * DAY;
      submissions.push({ id: `${frontendId}-${d}-ok`, status: 10, at });
      if (i % 4 === 0) submissions.push({ id: `${frontendId}-${d}-again`, status: 10, at: at + 3_600_000 });
    }
    submissions.push({ id: `${frontendId}-wrong`, status: 11, at: firstDay - 600_000 });
    submissions.sort((a, b) => b.at - a.at);
    problems.push({
      frontendId,
      title: known ? known[1] : `Imported Problem ${i}`,
      slug: known ? known[2] : `imported-problem-${i}`,
      difficulty: DIFFICULTIES[i % 3],
      topicTags: TAGS[i % TAGS.length],
      submissions,
    });
  }
  return problems;
}

const json = (value, status = 200) => ({ status, headers: { 'content-type': 'application/json' }, text: JSON.stringify(value) });

/**
 * The answer to one history query, or null for a query this module does not answer.
 * `signedIn` says whether the request carried a known session.
 */
export function historyAnswer(body, signedIn, history) {
  const query = typeof body?.query === 'string' ? body.query : '';
  const variables = body?.variables ?? {};
  if (/userProgressQuestionList/.test(query)) {
    if (!signedIn) return json({ errors: [{ message: 'User is not authenticated' }], data: { userProgressQuestionList: null } });
    const { skip = 0, limit = 50, questionStatus } = variables.filters ?? {};
    const listed = questionStatus === 'SOLVED' ? history : [];
    return json({
      data: {
        userProgressQuestionList: {
          totalNum: listed.length,
          questions: listed.slice(skip, skip + limit).map((p) => ({
            frontendId: p.frontendId,
            title: p.title,
            titleSlug: p.slug,
            difficulty: p.difficulty,
            lastSubmittedAt: new Date(p.submissions[0].at).toISOString(),
            topicTags: p.topicTags,
          })),
        },
      },
    });
  }
  if (/questionSubmissionList/.test(query)) {
    if (!signedIn) return json({ errors: [{ message: 'User is not authenticated' }], data: { questionSubmissionList: null } });
    const problem = history.find((p) => p.slug === variables.questionSlug);
    const all = (problem?.submissions ?? []).filter((s) => variables.status == null || s.status === variables.status);
    const offset = variables.offset ?? 0;
    const page = all.slice(offset, offset + (variables.limit ?? 20));
    return json({
      data: {
        questionSubmissionList: {
          lastKey: offset + page.length < all.length ? `key-${offset + page.length}` : null,
          hasNext: offset + page.length < all.length,
          submissions: page.map((s) => ({ id: s.id, status: s.status, timestamp: String(Math.floor(s.at / 1000)) })),
        },
      },
    });
  }
  return null;
}

const cookiesOf = (req) =>
  Object.fromEntries(
    (req.headers.cookie ?? '')
      .split(';')
      .map((part) => part.trim().split('='))
      .filter(([name]) => name),
  );

/** The whole stand-in on 127.0.0.1:`port` (18433, the test build's GraphQL address). */
export async function startLeetCodeHistory({ port = 18433, host = '127.0.0.1' } = {}) {
  const sessions = new Map();
  const requests = [];
  let history = [];
  // 'html', 'rate-limit', 'expired', 'drop', or null; `faultAfter` matching requests answer
  // normally first, then `faultCount` of them get the fault.
  let fault = null;
  let faultAfter = 0;
  let faultCount = Infinity;
  let faultMatch = null;
  let delayMs = 0;

  const server = createServer((req, res) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      let body = null;
      try {
        body = JSON.parse(Buffer.concat(chunks).toString('utf8'));
      } catch {
        // recorded as null
      }
      const cookies = cookiesOf(req);
      requests.push({ at: Date.now(), path: req.url, cookie: req.headers.cookie ?? null, csrf: req.headers['x-csrftoken'] ?? null, body });
      const send = ({ status, headers, text }) => {
        const go = () => res.writeHead(status, headers).end(text);
        if (delayMs > 0) setTimeout(go, delayMs);
        else go();
      };
      const signedIn = sessions.has(cookies.LEETCODE_SESSION) && req.headers['x-csrftoken'] === cookies.csrftoken;
      const matches = fault !== null && (faultMatch === null || (body?.query ?? '').includes(faultMatch));
      if (matches && faultAfter > 0) faultAfter -= 1;
      else if (matches && faultCount > 0) {
        faultCount -= 1;
        if (fault === 'html') return send({ status: 200, headers: { 'content-type': 'text/html' }, text: '<!DOCTYPE html><title>Just a moment...</title>' });
        if (fault === 'rate-limit') return send({ status: 429, headers: { 'content-type': 'text/html', 'retry-after': '1' }, text: 'slow down' });
        if (fault === 'drop') return req.socket.destroy();
        if (fault === 'expired') sessions.clear();
      }
      if (req.method !== 'POST' || req.url !== '/graphql') return send(json({ error: 'Not found' }, 404));
      if (/userStatus/.test(body?.query ?? '')) {
        return send(json({ data: { userStatus: { username: signedIn ? sessions.get(cookies.LEETCODE_SESSION) : null, isSignedIn: signedIn } } }));
      }
      const answer = historyAnswer(body, signedIn, history);
      send(answer ?? json({ errors: [{ message: 'unknown query' }] }));
    });
  });

  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, resolve);
  });

  return {
    requests,
    sessions,
    /** A session the service knows for `user`: { LEETCODE_SESSION, csrftoken }. */
    issue(user) {
      const session = { LEETCODE_SESSION: `sess-${randomBytes(16).toString('hex')}`, csrftoken: randomBytes(16).toString('hex') };
      sessions.set(session.LEETCODE_SESSION, user);
      return session;
    },
    setHistory(problems) {
      history = problems;
    },
    /**
     * After `after` more requests (only those whose query contains `match`, when given), `count`
     * of them (all when omitted) get `kind`; null ends faults.
     */
    setFault(kind, { after = 0, count = Infinity, match = null } = {}) {
      fault = kind;
      faultAfter = after;
      faultCount = count;
      faultMatch = match;
    },
    setDelay(ms) {
      delayMs = ms;
    },
    close() {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(() => resolve()));
    },
  };
}
