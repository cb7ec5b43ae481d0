// @vitest-environment node
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startSearchService, type SearchService, type ServiceBehaviour } from '../e2e/mocks/search-service.mjs';
import { createSearchRoute } from './search-route.mjs';

let service: SearchService;
const servers: Server[] = [];
let base: string;
let shortBase: string;

async function serve(timeoutMs: number): Promise<string> {
  const route = createSearchRoute({ serviceBase: service.url, timeoutMs, maxBytes: 3000 });
  const server = createServer(async (req, res) => {
    const handled = await route(req, res, new URL(req.url ?? '/', 'http://127.0.0.1'));
    if (!handled) res.writeHead(404).end('not mine');
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  servers.push(server);
  return `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
}

// Answers that arrive get a limit a slow machine meets; only the service that never answers
// meets the short one, which it always runs out.
beforeAll(async () => {
  service = await startSearchService({ port: 0 });
  base = await serve(30_000);
  shortBase = await serve(400);
});
afterAll(async () => {
  for (const server of servers) {
    server.closeAllConnections();
    await new Promise<void>((resolve) => server.close(() => resolve()));
  }
  await service.close();
});

describe('browser-mode search route', () => {
  it('answers the mapped entries of the service, paid-only ones dropped', async () => {
    service.behave({ mode: 'ok' });
    const res = await fetch(`${base}/api/lc-search?q=${encodeURIComponent('two sum')}`);
    expect(res.status).toBe(200);
    expect(res.headers.get('content-type')).toMatch(/^application\/json/);
    const entries = (await res.json()) as { id: number; category: string }[];
    expect(entries.map((e) => e.id)).toEqual([1, 167, 653]);
    expect(service.requests.at(-1)?.search).toBe('two sum');
  });

  it('passes "&" and "#" through to the service', async () => {
    service.behave({ mode: 'ok' });
    const res = await fetch(`${base}/api/lc-search?q=${encodeURIComponent('Untagged & Odd #1')}`);
    expect(await res.json()).toEqual([
      { id: 3000, title: 'Untagged & Odd #1', slug: 'untagged-odd-1', difficulty: 'Hard', topics: [], category: 'General' },
    ]);
    expect(service.requests.at(-1)?.rawQuery).toBe('?limit=20&search=Untagged%20%26%20Odd%20%231');
  });

  it.each<[string, ServiceBehaviour | null, string, number]>([
    ['a failing service', { mode: 'fail' }, 'q=two', 502],
    ['an HTML answer', { mode: 'html' }, 'q=two', 502],
    ['a service that never answers', { mode: 'hang' }, 'q=two', 504],
    ['an answer larger than the cap', { mode: 'ok' }, 'q=', 502],
    ['a missing query', null, '', 400],
  ])('answers a failure status for %s', async (_name, behaviour, query, status) => {
    if (behaviour) service.behave(behaviour);
    const res = await fetch(`${behaviour?.mode === 'hang' ? shortBase : base}/api/lc-search?${query}`);
    expect(res.status).toBe(status);
    expect(res.headers.get('content-type')).toMatch(/^application\/json/);
  });

  it('leaves other paths to the server', async () => {
    const res = await fetch(`${base}/api/lc-searchx?q=two`);
    expect(res.status).toBe(404);
    expect(await res.text()).toBe('not mine');
  });
});
