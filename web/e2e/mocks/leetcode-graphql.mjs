// Loopback stand-in for LeetCode's GraphQL service: answers the recent accepted submissions
// query in the service's answer shape from what the test set per user. Tests read what it saw
// from `requests`.
import { createServer } from 'node:http';

export async function startLeetCodeGraphql({ port = 18433, host = '127.0.0.1' } = {}) {
  const solvesByUser = new Map();
  const requests = [];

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
      requests.push({ at: Date.now(), method: req.method, path: req.url, referer: req.headers.referer ?? null, body });
      const json = (status, value) =>
        res.writeHead(status, { 'content-type': 'application/json' }).end(JSON.stringify(value));
      if (req.method !== 'POST' || req.url !== '/graphql') return json(404, { error: 'Not found' });
      const username = body?.variables?.username;
      const limit = body?.variables?.limit ?? 20;
      if (!solvesByUser.has(username)) {
        return json(200, {
          errors: [{ message: 'That user does not exist.', path: ['recentAcSubmissionList'] }],
          data: { recentAcSubmissionList: null },
        });
      }
      const list = solvesByUser.get(username).slice(0, limit).map((s) => ({
        id: String(s.id),
        title: s.title,
        titleSlug: s.slug,
        timestamp: String(Math.floor(s.at / 1000)),
      }));
      json(200, { data: { recentAcSubmissionList: list } });
    });
  });

  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, resolve);
  });

  return {
    requests,
    /** `solves`: [{ id, title, slug, at (ms) }], newest first. */
    setSolves(username, solves) {
      solvesByUser.set(username, solves);
    },
    close() {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(() => resolve()));
    },
  };
}
