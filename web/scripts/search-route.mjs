// Browser-mode search route of the preview server: GET /api/lc-search?q= asks the
// problem-search service and answers with the mapped entries, or a non-success status.
import { loadConfig } from '../load-config.mjs';
import { mapSearchResults, serviceSearchAddress } from '../services/searchMapping.mjs';

const ROUTE = '/api/lc-search';
// The public service sleeps when idle and can take most of a minute to wake up.
const DEFAULT_TIMEOUT_MS = 60_000;
// A search answer of 20 items is a few kilobytes; anything near this is not one.
const DEFAULT_MAX_BYTES = 4 * 1024 * 1024;

class RouteFailure extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

async function readCapped(response, maxBytes) {
  const reader = response.body.getReader();
  const chunks = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.byteLength;
    if (size > maxBytes) {
      await reader.cancel();
      throw new RouteFailure(502, 'search answer too large');
    }
    chunks.push(value);
  }
  return Buffer.concat(chunks).toString('utf8');
}

async function searchService(serviceBase, query, timeoutMs, maxBytes) {
  const address = serviceSearchAddress(serviceBase, query);
  const signal = AbortSignal.timeout(timeoutMs);
  let response;
  try {
    response = await fetch(address, { signal, redirect: 'follow' });
  } catch (error) {
    throw new RouteFailure(signal.aborted ? 504 : 502, `search service unreachable: ${error.message}`);
  }
  if (!response.ok) {
    await response.body?.cancel();
    throw new RouteFailure(502, `search service answered ${response.status}`);
  }
  let text;
  try {
    text = await readCapped(response, maxBytes);
  } catch (error) {
    if (error instanceof RouteFailure) throw error;
    throw new RouteFailure(signal.aborted ? 504 : 502, `search answer unreadable: ${error.message}`);
  }
  try {
    return mapSearchResults(JSON.parse(text));
  } catch (error) {
    throw new RouteFailure(502, `search answer unusable: ${error.message}`);
  }
}

function send(res, status, body) {
  const text = JSON.stringify(body);
  res.writeHead(status, {
    'content-type': 'application/json; charset=utf-8',
    'content-length': Buffer.byteLength(text),
    'cache-control': 'no-store',
  });
  res.end(text);
}

/** A route handler bound to one service; answers true when the request was its own. */
export function createSearchRoute({ serviceBase, timeoutMs = DEFAULT_TIMEOUT_MS, maxBytes = DEFAULT_MAX_BYTES }) {
  return async function searchRoute(req, res, url) {
    if (url.pathname !== ROUTE) return false;
    if (req.method !== 'GET') {
      res.writeHead(405, { allow: 'GET' }).end();
      return true;
    }
    const query = url.searchParams.get('q');
    if (query === null) {
      send(res, 400, { error: 'missing query parameter q' });
      return true;
    }
    try {
      send(res, 200, await searchService(serviceBase, query, timeoutMs, maxBytes));
    } catch (error) {
      const status = error instanceof RouteFailure ? error.status : 502;
      console.error(`search route: ${error.message}`);
      send(res, status, { error: 'Search failed' });
    }
    return true;
  };
}

let defaultRoute;

/** The preview server's hook; the test export searches the loopback stand-in. */
export function handleSearchRoute(req, res, url) {
  defaultRoute ??= createSearchRoute({
    serviceBase: loadConfig(process.argv.includes('--test')).services.problemSearch,
  });
  return defaultRoute(req, res, url);
}
