// Loopback stand-in for the problem-search service: answers GET /problems?limit=&search= in the
// service's own answer shape from a small fixed problem set. Tests steer it with `behave` and
// read what it saw from `requests`.
import { createServer } from 'node:http';

function tag(name) {
  return { name, id: Buffer.from(`TopicTagNode:${name}`).toString('base64'), slug: name.toLowerCase().replace(/[^a-z0-9]+/g, '-') };
}

function problem(id, title, difficulty, topics, isPaidOnly = false) {
  return {
    acRate: 50.5,
    difficulty,
    freqBar: null,
    questionFrontendId: String(id),
    isFavor: false,
    isPaidOnly,
    status: null,
    title,
    titleSlug: title.toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-|-$/g, ''),
    ...(topics === undefined ? {} : { topicTags: topics.map(tag) }),
    hasSolution: true,
    hasVideoSolution: false,
  };
}

export const PROBLEMS = [
  problem(1, 'Two Sum', 'Easy', ['Array', 'Hash Table']),
  problem(167, 'Two Sum II - Input Array Is Sorted', 'Medium', ['Array', 'Two Pointers', 'Binary Search']),
  problem(170, 'Two Sum III - Data structure design', 'Easy', ['Array', 'Hash Table', 'Design'], true),
  problem(653, 'Two Sum IV - Input is a BST', 'Easy', ['Tree', 'Depth-First Search', 'Hash Table']),
  problem(1099, 'Two Sum Less Than K', 'Easy', ['Array', 'Sorting'], true),
  problem(2235, 'Add Two Integers', 'Easy', ['Math']),
  problem(9, 'Palindrome Number', 'Easy', ['Math']),
  problem(3000, 'Untagged & Odd #1', 'Hard', []),
  problem(3001, 'Untagged Puzzle', 'Medium', undefined),
];

function matches(item, search) {
  const words = search.toLowerCase().split(/\s+/).filter(Boolean);
  return words.every((w) => item.title.toLowerCase().includes(w) || item.questionFrontendId === w);
}

function answerFor(search, limit) {
  const list = PROBLEMS.filter((p) => matches(p, search)).slice(0, limit);
  return { totalQuestions: PROBLEMS.length, count: list.length, problemsetQuestionList: list };
}

const DEFAULT_BEHAVIOUR = { mode: 'ok', cors: true };

/**
 * mode: "ok" | "fail" (500) | "hang" (never answers) | "html" (200 with an HTML page) |
 * "body" (200 with `body` as a JSON answer) | "redirect" (302 to `location`) | "cut" (a body cut off) | "held" (answered on `release`, as the behaviour
 * given there says); cors: whether answers allow every origin.
 */
export async function startSearchService({ port = 18431, host = '127.0.0.1' } = {}) {
  let behaviour = { ...DEFAULT_BEHAVIOUR };
  const requests = [];

  let held = [];

  function answer(res, url) {
    const cors = behaviour.cors ? { 'access-control-allow-origin': '*' } : {};
    switch (behaviour.mode) {
      case 'hang':
        return; // left open until the test closes the server
      case 'held':
        held.push([res, url]);
        return;
      case 'fail':
        res.writeHead(500, { ...cors, 'content-type': 'application/json' }).end('{"error":"Internal"}');
        return;
      case 'html':
        res.writeHead(200, { ...cors, 'content-type': 'text/html' }).end('<html><body>Service waking up</body></html>');
        return;
      case 'redirect':
        res.writeHead(302, { ...cors, location: behaviour.location }).end();
        return;
      case 'cut':
        // Promises more than it sends, then drops the connection mid-body.
        res.writeHead(200, { ...cors, 'content-type': 'application/json', 'content-length': '5000' });
        res.write('{"problemsetQuestionList":[');
        setTimeout(() => res.destroy(), 50);
        return;
      case 'body':
        res.writeHead(200, { ...cors, 'content-type': 'application/json' }).end(behaviour.body);
        return;
      default: {
        const limit = Number.parseInt(url.searchParams.get('limit') ?? '20', 10) || 20;
        const found = answerFor(url.searchParams.get('search') ?? '', limit);
        res.writeHead(200, { ...cors, 'content-type': 'application/json; charset=utf-8' }).end(JSON.stringify(found));
      }
    }
  }

  const server = createServer((req, res) => {
    const url = new URL(req.url ?? '/', `http://${host}`);
    const cors = behaviour.cors ? { 'access-control-allow-origin': '*' } : {};
    if (req.method === 'OPTIONS') {
      res.writeHead(204, { ...cors, 'access-control-allow-methods': 'GET' }).end();
      return;
    }
    requests.push({
      method: req.method,
      path: url.pathname,
      search: url.searchParams.get('search'),
      rawQuery: url.search,
      origin: req.headers.origin ?? null,
    });
    if (url.pathname !== '/problems' || req.method !== 'GET') {
      res.writeHead(404, { ...cors, 'content-type': 'application/json' }).end('{"error":"Not found"}');
      return;
    }
    answer(res, url);
  });

  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, resolve);
  });

  return {
    url: `http://${host}:${server.address().port}`,
    requests,
    behave(next) {
      behaviour = { ...DEFAULT_BEHAVIOUR, ...next };
    },
    release(next) {
      behaviour = { ...DEFAULT_BEHAVIOUR, ...next };
      const waiting = held;
      held = [];
      for (const [res, url] of waiting) answer(res, url);
    },
    get heldCount() {
      return held.length;
    },
    close() {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(() => resolve()));
    },
  };
}
