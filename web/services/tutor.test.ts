// @vitest-environment node
// Node's own fetch against a real loopback stand-in of the AI service.
import { createServer } from 'node:net';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { REJECTED_KEY, startAiService, type AiBehaviour } from '../e2e/mocks/ai-service.mjs';
import { askTutor, TUTOR_PATH } from './tutor';
import { errorFromBody, NO_RESPONSE } from './tutorReply';

let service: Awaited<ReturnType<typeof startAiService>>;

beforeAll(async () => {
  service = await startAiService({ port: 0 });
});
afterAll(() => service.close());
beforeEach(() => {
  service.behave({});
  service.requests.length = 0;
});

const ask = (message: string, key = 'AIza-test-key', title = 'Two Sum') =>
  askTutor(key, title, message, { base: service.url });

describe('askTutor request', () => {
  it('sends one compact body with the instruction and one user turn, the key in a header', async () => {
    await ask('  why a hash map?  ', 'AIza-test-key', 'Say "hi" & bye');
    expect(service.requests).toHaveLength(1);
    const [seen] = service.requests;
    expect(seen.method).toBe('POST');
    expect(seen.path).toBe(TUTOR_PATH);
    expect(seen.query).toBe('');
    expect(seen.contentType).toBe('application/json');
    expect(seen.apiKey).toBe('AIza-test-key');
    expect(seen.rawBody).toBe(
      '{"system_instruction":{"parts":[{"text":"You are a concise coding interview assistant. The user is practicing LeetCode problems.\\n' +
        'Current problem: \\"Say \\"hi\\" & bye\\".\\n' +
        'Give hints and explain approaches. Do NOT give the full solution unless explicitly asked.\\n' +
        'Keep responses short and mobile-friendly (under 200 words unless a code example is needed)."}]},' +
        '"contents":[{"role":"user","parts":[{"text":"  why a hash map?  "}]}]}',
    );
  });

  it('never puts the key into the address', async () => {
    await ask('hint', 'AIza-secret-123');
    expect(service.requests[0].query).not.toContain('AIza-secret-123');
    expect(service.requests[0].path).not.toContain('AIza-secret-123');
  });
});

describe('askTutor answers', () => {
  const htmlPage = '<html><body><h1>502 Bad Gateway</h1></body></html>';
  const cases: { name: string; behaviour: AiBehaviour; key?: string; resolves?: string; rejects?: string }[] = [
    { name: 'reply text', behaviour: { reply: 'Try a hash map.\n  Then look up target - x.' }, resolves: 'Try a hash map.\n  Then look up target - x.' },
    { name: 'empty reply text stays empty', behaviour: { reply: '' }, resolves: '' },
    { name: 'markup in a reply is returned as text', behaviour: { reply: '<img src=x onerror=alert(1)><b>bold</b>' }, resolves: '<img src=x onerror=alert(1)><b>bold</b>' },
    { name: 'no candidates', behaviour: { mode: 'status', status: 200, body: '{"candidates":[]}' }, resolves: NO_RESPONSE },
    { name: 'candidate without content', behaviour: { mode: 'status', status: 200, body: '{"candidates":[{"finishReason":"SAFETY"}]}' }, resolves: NO_RESPONSE },
    { name: 'content without parts', behaviour: { mode: 'status', status: 200, body: '{"candidates":[{"content":{"role":"model"}}]}' }, resolves: NO_RESPONSE },
    { name: 'null text', behaviour: { mode: 'status', status: 200, body: '{"candidates":[{"content":{"parts":[{"text":null}]}}]}' }, resolves: NO_RESPONSE },
    { name: 'JSON null body', behaviour: { mode: 'status', status: 200, body: 'null' }, resolves: NO_RESPONSE },
    { name: 'error body with a message', behaviour: { mode: 'status', status: 429, body: '{"error":{"code":429,"message":"Resource has been exhausted (e.g. check quota).","status":"RESOURCE_EXHAUSTED"}}' }, rejects: 'Resource has been exhausted (e.g. check quota).' },
    { name: 'rejected key', behaviour: {}, key: REJECTED_KEY, rejects: 'API key not valid. Please pass a valid API key.' },
    { name: 'HTML error body', behaviour: { mode: 'status', status: 502, body: htmlPage, contentType: 'text/html' }, rejects: 'Gemini error 502' },
    { name: 'empty error body', behaviour: { mode: 'status', status: 503, body: '' }, rejects: 'Gemini error 503' },
    { name: 'error message null', behaviour: { mode: 'status', status: 500, body: '{"error":{"message":null}}' }, rejects: 'Gemini error 500' },
    { name: 'error body that is JSON null', behaviour: { mode: 'status', status: 500, body: 'null' }, rejects: 'Gemini error 500' },
    { name: 'redirect-range status is a failure', behaviour: { mode: 'status', status: 304, body: '' }, rejects: 'Gemini error 304' },
  ];

  for (const c of cases) {
    it(c.name, async () => {
      service.behave(c.behaviour);
      const result = ask('hint', c.key);
      if (c.rejects !== undefined) await expect(result).rejects.toThrow(new Error(c.rejects));
      else await expect(result).resolves.toBe(c.resolves);
    });
  }

  it('a success answer that is not JSON fails with the JSON reader\'s message', async () => {
    service.behave({ mode: 'status', status: 200, body: '<html>oops</html>', contentType: 'text/html' });
    let readerMessage = '';
    try {
      JSON.parse('<html>oops</html>');
    } catch (error) {
      readerMessage = (error as Error).message;
    }
    await expect(ask('hint')).rejects.toThrow(new Error(readerMessage));
  });

  it('an unreachable service fails with the fetch facility\'s own message', async () => {
    const port = await new Promise<number>((resolve) => {
      const probe = createServer().listen(0, '127.0.0.1', () => {
        const { port: free } = probe.address() as { port: number };
        probe.close(() => resolve(free));
      });
    });
    const base = `http://127.0.0.1:${port}`;
    const own = await fetch(base + TUTOR_PATH, { method: 'POST' }).then(
      () => 'answered',
      (error: Error) => error.message,
    );
    expect(own).not.toBe('answered');
    await expect(askTutor('AIza-k', 'Two Sum', 'hint', { base })).rejects.toHaveProperty('message', own);
  });
});

describe('error message of an answer', () => {
  it.each([
    ['{"error":{"message":"quota"}}', 'quota'],
    ['{"error":"flat text"}', 'Gemini error 400'],
    ['[1,2]', 'Gemini error 400'],
    ['not json', 'Gemini error 400'],
  ])('%s gives %s', (body, message) => {
    expect(errorFromBody(400, body)).toBe(message);
  });
});
