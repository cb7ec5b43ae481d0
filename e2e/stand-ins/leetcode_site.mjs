// Loopback stand-ins for the LeetCode site's sign-in page and its GraphQL service's userStatus,
// studyPlanV2Detail and activeDailyCodingChallengeQuestion queries, plus a recorder on another allowed host for what a redirect carries there. Each
// records what it was sent; sessions are issued by the sign-in form and known to the service.
import { randomBytes } from 'node:crypto';
import { createServer } from 'node:http';

const cookiesOf = (req) =>
  Object.fromEntries(
    (req.headers.cookie ?? '')
      .split(';')
      .map((part) => part.trim().split('='))
      .filter(([name]) => name),
  );

const LOGIN_PAGE = `<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Sign in</title></head>
<body>
  <form method="post" action="/accounts/login/">
    <label>Username <input name="login" autofocus></label>
    <label>Password <input name="password" type="password"></label>
    <button type="submit">Sign In</button>
  </form>
  <script>
    // Tells the stand-in what this page can reach: no bridge, no app scheme.
    const report = (what, value) => fetch('/probe?' + what + '=' + value).catch(() => undefined);
    report('bridge', typeof window.__MIREVO__);
    fetch('mirevo://localhost/leetcode/tracker/').then(() => report('scheme', 'reached'), () => report('scheme', 'refused'));
  </script>
</body></html>`;

const planQuestion = (id, title, slug, difficulty, tags) => ({
  questionFrontendId: String(id),
  title,
  titleSlug: slug,
  difficulty,
  topicTags: tags.map((name) => ({ name, slug: name.toLowerCase().replace(/[^a-z0-9]+/g, '-') })),
});

/** Small stand-ins for LeetCode's two public plans: catalogue questions and one outside it. */
export const STAND_IN_PLANS = {
  'leetcode-75': {
    name: 'LeetCode 75',
    planSubGroups: [
      {
        name: 'Array / String',
        questions: [
          planQuestion(1768, 'Merge Strings Alternately', 'merge-strings-alternately', 'Easy', ['Two Pointers', 'String']),
          planQuestion(238, 'Product of Array Except Self', 'product-of-array-except-self', 'Medium', ['Array', 'Prefix Sum']),
        ],
      },
      { name: 'Two Pointers', questions: [planQuestion(11, 'Container With Most Water', 'container-with-most-water', 'Medium', ['Array'])] },
    ],
  },
  'top-interview-150': {
    name: 'Top Interview 150',
    planSubGroups: [
      {
        name: 'Array / String',
        questions: [
          planQuestion(88, 'Merge Sorted Array', 'merge-sorted-array', 'Easy', ['Array']),
          planQuestion(121, 'Best Time to Buy and Sell Stock', 'best-time-to-buy-and-sell-stock', 'Easy', ['Array']),
        ],
      },
    ],
  },
};

export const STAND_IN_DAILY = {
  date: '2026-12-16',
  link: '/problems/two-sum/',
  question: planQuestion(1, 'Two Sum', 'two-sum', 'Easy', ['Array', 'Hash Table']),
};

async function listen(server, port) {
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  return () => {
    server.closeAllConnections();
    return new Promise((resolve) => server.close(() => resolve()));
  };
}

function readBody(req) {
  return new Promise((resolve) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => resolve(Buffer.concat(chunks).toString('utf8')));
  });
}

/**
 * The stand-ins on the test build's addresses. `password` is the one the form accepts;
 * `sessions` maps each issued LEETCODE_SESSION to its user; `requests` lists what each saw.
 */
export async function startLeetCodeSite({ password = 'correct horse', plans = {}, daily = null } = {}) {
  const sessions = new Map();
  const requests = { site: [], graphql: [], other: [] };

  const site = createServer(async (req, res) => {
    const body = await readBody(req);
    requests.site.push({ method: req.method, path: req.url, cookies: cookiesOf(req) });
    if (req.url === '/accounts/login/' && req.method === 'GET') {
      // The token comes with the page, as the site's does; alone it is no sign-in.
      const csrf = cookiesOf(req).csrftoken ?? randomBytes(16).toString('hex');
      return res
        .writeHead(200, { 'content-type': 'text/html; charset=utf-8', 'set-cookie': `csrftoken=${csrf}; Path=/; SameSite=Lax` })
        .end(LOGIN_PAGE);
    }
    if (req.url === '/accounts/login/' && req.method === 'POST') {
      const form = new URLSearchParams(body);
      if (form.get('password') !== password) {
        return res.writeHead(200, { 'content-type': 'text/html' }).end('<p>The password is wrong.</p>');
      }
      const session = `sess-${randomBytes(24).toString('hex')}`;
      sessions.set(session, form.get('login'));
      return res
        .writeHead(302, {
          location: '/',
          'set-cookie': [`LEETCODE_SESSION=${session}; Path=/; HttpOnly; SameSite=Lax`],
        })
        .end();
    }
    res.writeHead(200, { 'content-type': 'text/html' }).end('<p>Signed in.</p>');
  });

  const graphql = createServer(async (req, res) => {
    const text = await readBody(req);
    let body = null;
    try {
      body = JSON.parse(text);
    } catch {
      // recorded as null
    }
    const cookies = cookiesOf(req);
    requests.graphql.push({
      path: req.url,
      cookie: req.headers.cookie ?? null,
      csrf: req.headers['x-csrftoken'] ?? null,
      referer: req.headers.referer ?? null,
      body,
    });
    if (req.url === '/graphql?go=elsewhere') {
      return res.writeHead(307, { location: 'http://127.0.0.1:18431/seen' }).end();
    }
    const json = (value) => res.writeHead(200, { 'content-type': 'application/json' }).end(JSON.stringify(value));
    const query = body?.query ?? '';
    // The public queries need no sign-in.
    if (/studyPlanV2Detail/.test(query)) {
      const plan = plans[body?.variables?.planSlug];
      return plan ? json({ data: { studyPlanV2Detail: plan } }) : json({ errors: [{ message: 'no such plan' }], data: { studyPlanV2Detail: null } });
    }
    if (/activeDailyCodingChallengeQuestion/.test(query)) {
      return daily ? json({ data: { activeDailyCodingChallengeQuestion: daily } }) : json({ errors: [{ message: 'no daily question here' }], data: null });
    }
    if (!/userStatus/.test(query)) return json({ errors: [{ message: 'unknown query' }] });
    const user = sessions.get(cookies.LEETCODE_SESSION);
    const signedIn = user !== undefined && cookies.csrftoken && req.headers['x-csrftoken'] === cookies.csrftoken;
    json({ data: { userStatus: { username: signedIn ? user : null, isSignedIn: Boolean(signedIn) } } });
  });

  const other = createServer(async (req, res) => {
    await readBody(req);
    requests.other.push({
      path: req.url,
      cookie: req.headers.cookie ?? null,
      csrf: req.headers['x-csrftoken'] ?? null,
      referer: req.headers.referer ?? null,
    });
    res.writeHead(200, { 'content-type': 'application/json' }).end('{"seen":true}');
  });

  const closers = [await listen(site, 18434), await listen(graphql, 18433), await listen(other, 18431)];
  return {
    sessions,
    requests,
    /** A session the service knows, as if signed in elsewhere. */
    issue(user) {
      const session = `sess-${randomBytes(24).toString('hex')}`;
      sessions.set(session, user);
      return session;
    },
    close: () => Promise.all(closers.map((close) => close())),
  };
}
