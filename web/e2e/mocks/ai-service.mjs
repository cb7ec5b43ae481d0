// Loopback stand-in for the AI service: answers POST /v1beta/models/<model>:generateContent in
// the service's own request and answer shapes. Tests steer it with `behave`, read what it saw
// from `requests`, and answer every request held by the "hang" mode with `release`.
import { createServer } from 'node:http';

const MODEL_PATH = '/v1beta/models/gemini-2.0-flash-lite:generateContent';
const CORS = {
  'access-control-allow-origin': '*',
  'access-control-allow-methods': 'POST, OPTIONS',
  'access-control-allow-headers': 'content-type, x-goog-api-key',
};
const JSON_TYPE = { 'content-type': 'application/json; charset=UTF-8' };

export const REJECTED_KEY = 'AIza-rejected';

function success(text) {
  return {
    candidates: [
      { content: { parts: [{ text }], role: 'model' }, finishReason: 'STOP', avgLogprobs: -0.25 },
    ],
    usageMetadata: { promptTokenCount: 60, candidatesTokenCount: 20, totalTokenCount: 80 },
    modelVersion: 'gemini-2.0-flash-lite',
  };
}

function failure(code, message, status) {
  return { error: { code, message, status } };
}

// The default reply names what it was asked, so a test can see which request it answers.
function defaultReply(request) {
  const title = /Current problem: "(.*)"\.\n/.exec(request.body?.system_instruction?.parts?.[0]?.text ?? '')?.[1];
  const message = request.body?.contents?.[0]?.parts?.[0]?.text;
  return `Tutor on ${title}: you asked "${message}".`;
}

const DEFAULT_BEHAVIOUR = { mode: 'ok' };

/**
 * mode: "ok" (the default reply, or `reply` when given) | "status" (`status` with the raw
 * `body`, JSON unless `contentType` says otherwise) | "hang" (held until released or closed).
 */
export async function startAiService({ port = 18432, host = '127.0.0.1' } = {}) {
  let behaviour = { ...DEFAULT_BEHAVIOUR };
  const requests = [];
  let held = [];

  function answer(res, request, how) {
    if (request && (request.apiKey === null || request.apiKey === '')) {
      const body = failure(403, 'Method doesn\'t allow unregistered callers. Please use an API Key.', 'PERMISSION_DENIED');
      res.writeHead(403, { ...CORS, ...JSON_TYPE }).end(JSON.stringify(body));
      return;
    }
    if (request && request.apiKey === REJECTED_KEY) {
      const body = failure(400, 'API key not valid. Please pass a valid API key.', 'INVALID_ARGUMENT');
      res.writeHead(400, { ...CORS, ...JSON_TYPE }).end(JSON.stringify(body));
      return;
    }
    if (how.mode === 'status') {
      const type = { 'content-type': how.contentType ?? JSON_TYPE['content-type'] };
      res.writeHead(how.status ?? 500, { ...CORS, ...type }).end(how.body ?? '');
      return;
    }
    const text = how.reply ?? defaultReply(request);
    res.writeHead(200, { ...CORS, ...JSON_TYPE }).end(JSON.stringify(success(text)));
  }

  const server = createServer((req, res) => {
    const url = new URL(req.url ?? '/', `http://${host}`);
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      const raw = Buffer.concat(chunks).toString('utf8');
      if (req.method === 'OPTIONS') {
        res.writeHead(204, CORS).end();
        return;
      }
      if (url.pathname !== MODEL_PATH || req.method !== 'POST') {
        res.writeHead(404, { ...CORS, ...JSON_TYPE }).end(JSON.stringify(failure(404, 'Not found', 'NOT_FOUND')));
        return;
      }
      let body = null;
      try {
        body = JSON.parse(raw);
      } catch {
        // kept as null; the raw text is recorded below
      }
      const request = {
        method: req.method,
        path: url.pathname,
        query: url.search,
        contentType: req.headers['content-type'] ?? null,
        apiKey: req.headers['x-goog-api-key'] ?? null,
        headerNames: Object.keys(req.headers),
        origin: req.headers.origin ?? null,
        rawBody: raw,
        body,
      };
      requests.push(request);
      if (body === null) {
        res.writeHead(400, { ...CORS, ...JSON_TYPE }).end(JSON.stringify(failure(400, 'Invalid JSON payload received.', 'INVALID_ARGUMENT')));
        return;
      }
      if (behaviour.mode === 'hang') {
        held.push({ res, request });
        return;
      }
      answer(res, request, behaviour);
    });
  });

  function release(how = {}) {
    const waiting = held;
    held = [];
    for (const { res, request } of waiting) answer(res, request, { ...DEFAULT_BEHAVIOUR, ...how });
  }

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
    release,
    close() {
      held = [];
      server.closeAllConnections();
      return new Promise((resolve) => server.close(() => resolve()));
    },
  };
}
