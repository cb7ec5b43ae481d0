import { createServer, request, type IncomingMessage, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { appConfig } from '../config';
import { startSearchService, type ServiceBehaviour } from '../e2e/mocks/search-service.mjs';
import { searchProblems, searchRouteAddress, serviceSearchAddress } from './search';

type Service = Awaited<ReturnType<typeof startSearchService>>;

interface Call {
  cmd: string;
  args: Record<string, unknown>;
}

const globals = globalThis as unknown as Record<string, unknown>;

// A stand-in for the host's bridge object: the HTTP proxy commands over real loopback HTTP,
// with the allow-list of the service's base address and bodies handed out in small pieces.
function standInHost() {
  const calls: Call[] = [];
  const prepared = new Map<number, string>();
  const bodies = new Map<number, AsyncIterator<Buffer>>();
  let nextRid = 1;
  let refuse: string | null = null;
  let failReads: string | null = null;

  const send = (url: string) =>
    new Promise<IncomingMessage>((resolve, reject) => {
      request(url, { headers: { origin: 'mirevo://localhost' } }, resolve).on('error', reject).end();
    });

  async function* pieces(res: IncomingMessage) {
    for await (const chunk of res as AsyncIterable<Buffer>) {
      for (let i = 0; i < chunk.length; i += 7) yield chunk.subarray(i, i + 7);
    }
  }

  async function invoke(cmd: string, args: Record<string, unknown> = {}): Promise<unknown> {
    calls.push({ cmd, args });
    const rid = args.rid as number;
    switch (cmd) {
      case 'plugin:http|fetch': {
        const { url } = args.clientConfig as { url: string };
        if (refuse !== null) throw refuse;
        if (!url.startsWith(`${appConfig.services.problemSearch}/`)) {
          throw `url not allowed on the configured scope: ${url}`;
        }
        prepared.set(nextRid, url);
        return nextRid++;
      }
      case 'plugin:http|fetch_send': {
        const url = prepared.get(rid);
        if (url === undefined) throw `The resource id ${rid} is invalid.`;
        const res = await send(url);
        bodies.set(nextRid, pieces(res));
        const headers = Object.entries(res.headers).map(([k, v]) => [k, String(v)]);
        return { status: res.statusCode, statusText: res.statusMessage, headers, url, rid: nextRid++ };
      }
      case 'plugin:http|fetch_read_body': {
        const body = bodies.get(rid);
        if (body === undefined) throw `The resource id ${rid} is invalid.`;
        if (failReads !== null) throw failReads;
        const piece = await body.next();
        if (piece.done) {
          bodies.delete(rid);
          return new Uint8Array([1]).buffer;
        }
        const answer = new Uint8Array(piece.value.length + 1);
        answer.set(piece.value);
        return answer.buffer;
      }
      case 'plugin:http|fetch_cancel_body':
        await bodies.get(rid)?.return?.();
        bodies.delete(rid);
        return null;
      default:
        throw `Command ${cmd} not found`;
    }
  }

  return {
    calls,
    openBodies: bodies,
    refuseWith(text: string | null) {
      refuse = text;
    },
    failReadsWith(text: string | null) {
      failReads = text;
    },
    bridge: {
      invoke,
      transformCallback: () => 0,
      metadata: { currentWindow: { label: 'main' }, currentWebview: { label: 'main' } },
    },
  };
}

let service: Service;
beforeAll(async () => {
  service = await startSearchService();
});
afterAll(() => service.close());
beforeEach(() => {
  service.behave({ mode: 'ok', cors: true });
  service.requests.length = 0;
});

describe('addresses', () => {
  it.each([
    ['two sum', 'two%20sum'],
    ['a b&c#d', 'a%20b%26c%23d'],
    ["-_.!~*'()", "-_.!~*'()"],
    ['é/?=+', '%C3%A9%2F%3F%3D%2B'],
  ])('encodes %j as a URI component', (query, encoded) => {
    expect(serviceSearchAddress('http://svc', query)).toBe(`http://svc/problems?limit=20&search=${encoded}`);
    expect(searchRouteAddress(query)).toBe(`/api/lc-search?q=${encoded}`);
  });
});

describe('searchProblems in the host', () => {
  let host: ReturnType<typeof standInHost>;
  beforeEach(() => {
    host = standInHost();
    globals.__MIREVO_HOST__ = true;
    globals.__MIREVO__ = host.bridge;
  });
  afterEach(() => {
    delete globals.__MIREVO_HOST__;
    delete globals.__MIREVO__;
  });

  const hostFetches = () => host.calls.filter((c) => c.cmd === 'plugin:http|fetch');
  const serviceGets = () => service.requests.filter((r) => r.method === 'GET');

  it('asks the service from the web view and maps its answer, without the host', async () => {
    const entries = await searchProblems('two sum');
    expect(entries.map((e) => e.id)).toEqual([1, 167, 653]);
    expect(entries[2]).toEqual({
      id: 653,
      title: 'Two Sum IV - Input is a BST',
      slug: 'two-sum-iv-input-is-a-bst',
      difficulty: 'Easy',
      topics: ['Tree', 'Depth-First Search', 'Hash Table'],
      category: 'Tree',
    });
    expect(host.calls).toEqual([]);
  });

  it('sends the query intact as the search value', async () => {
    await searchProblems('Untagged & Odd #1');
    expect(serviceGets()).toHaveLength(1);
    expect(serviceGets()[0].search).toBe('Untagged & Odd #1');
    expect(serviceGets()[0].rawQuery).toBe('?limit=20&search=Untagged%20%26%20Odd%20%231');
  });

  it('falls back once through the host when the web view is refused', async () => {
    service.behave({ cors: false });
    const entries = await searchProblems('two sum');
    expect(entries.map((e) => e.id)).toEqual([1, 167, 653]);
    expect(hostFetches()).toEqual([
      {
        cmd: 'plugin:http|fetch',
        args: {
          clientConfig: {
            method: 'GET',
            url: `${appConfig.services.problemSearch}/problems?limit=20&search=two%20sum`,
            headers: [],
            data: null,
          },
        },
      },
    ]);
    expect(serviceGets().map((r) => r.origin)).toEqual(['mirevo://localhost']);
    expect(host.openBodies.size).toBe(0);
  });

  it.each<[string, ServiceBehaviour, string]>([
    ['a failure status', { mode: 'fail' }, 'Search failed'],
    ['an HTML answer', { mode: 'html' }, 'JSON'],
  ])('fails after exactly one host attempt on %s', async (_name, behaviour, message) => {
    service.behave(behaviour);
    await expect(searchProblems('two')).rejects.toThrow(message);
    expect(hostFetches()).toHaveLength(1);
    expect(serviceGets()).toHaveLength(2);
    expect(host.openBodies.size).toBe(0);
  });

  it("fails with the host's own text when the host refuses the request", async () => {
    service.behave({ cors: false });
    host.refuseWith('url not allowed on the configured scope: x');
    await expect(searchProblems('two')).rejects.toThrow('url not allowed on the configured scope: x');
    expect(hostFetches()).toHaveLength(1);
  });

  it('cancels the body and fails with the read error when reading the body fails', async () => {
    service.behave({ cors: false });
    host.failReadsWith('connection reset');
    await expect(searchProblems('two')).rejects.toThrow('connection reset');
    const send = host.calls.find((c) => c.cmd === 'plugin:http|fetch_send');
    const cancels = host.calls.filter((c) => c.cmd === 'plugin:http|fetch_cancel_body');
    expect(send).toBeDefined();
    expect(cancels).toHaveLength(1);
    expect(host.openBodies.size).toBe(0);
  });
});

describe('searchProblems in a browser', () => {
  let route: Server;
  let hits: string[];
  let answer: { status: number; body: string };

  beforeAll(async () => {
    route = createServer((req, res) => {
      hits.push(req.url ?? '');
      res.writeHead(answer.status, { 'content-type': 'application/json' }).end(answer.body);
    });
    await new Promise<void>((resolve) => route.listen(0, '127.0.0.1', resolve));
    const { port } = route.address() as AddressInfo;
    (globalThis as unknown as { happyDOM: { setURL(url: string): void } }).happyDOM.setURL(
      `http://127.0.0.1:${port}/leetcode/tracker/add/`,
    );
  });
  afterAll(() => new Promise<void>((resolve) => route.close(() => resolve())));
  beforeEach(() => {
    hits = [];
  });

  it('returns the route answer unchanged, without asking the service', async () => {
    const entries = [{ id: 5, title: 'T', slug: 't', difficulty: 'Hard', topics: [], category: 'General' }];
    answer = { status: 200, body: JSON.stringify(entries) };
    expect(await searchProblems('a b&c#d')).toEqual(entries);
    expect(hits).toEqual(['/api/lc-search?q=a%20b%26c%23d']);
    expect(service.requests).toEqual([]);
  });

  it('fails with "Search failed" on a failure status, without a second attempt', async () => {
    answer = { status: 502, body: '{"error":"Search failed"}' };
    await expect(searchProblems('two')).rejects.toThrow('Search failed');
    expect(hits).toHaveLength(1);
    expect(service.requests).toEqual([]);
  });
});
