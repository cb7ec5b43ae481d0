// The command bridge in the real host window: globals, permission checks, resources,
// events and concurrent calls, as page scripts see them.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { reload } from './lib/page.mjs';
import { HostSession, PageScriptError } from './lib/webdriver.mjs';

let host;
before(async () => {
  host = await HostSession.start();
  await host.waitFor(() => host.execute('return document.readyState === "complete";'), 'the page');
});
after(() => host?.close());

const settle = (call) => `try { return { ok: await ${call} }; } catch (e) { return { err: e }; }`;

test('the bridge globals are present and read-only', async () => {
  const seen = await host.execute(`
    const before = window.__MIREVO__;
    try { window.__MIREVO_HOST__ = false; window.__MIREVO__ = null; } catch {}
    return {
      host: window.__MIREVO_HOST__,
      same: window.__MIREVO__ === before,
      labels: window.__MIREVO__.metadata,
      events: typeof window.__MIREVO_EVENTS__.unregisterListener,
      frozenProto: Object.isFrozen(Object.prototype),
    };`);
  assert.deepEqual(seen, {
    host: true,
    same: true,
    labels: { currentWindow: { label: 'main' }, currentWebview: { label: 'main' } },
    events: 'function',
    frozenProto: false,
  });
});

test('calls are checked against the permission set before dispatch', async () => {
  const cases = [
    ['plugin:window|start_dragging', { err: 'Command plugin:window|start_dragging not allowed by ACL' }],
    ['plugin:store|gett', { err: 'Command plugin:store|gett not allowed by ACL' }],
    ['launch_missiles', { err: 'Command launch_missiles not allowed by ACL' }],
    ['plugin:window|title', { err: 'Command plugin:window|title not found' }],
    ['plugin:path|join', { err: 'Command plugin:path|join not found' }],
  ];
  for (const [cmd, expected] of cases) {
    assert.deepEqual(await host.execute(settle(`window.__MIREVO__.invoke(${JSON.stringify(cmd)})`)), expected, cmd);
  }
});

test('argument errors, resource ids and event names fail with their texts', async () => {
  const results = await host.execute(`
    const run = (cmd, args) => window.__MIREVO__.invoke(cmd, args).then((ok) => ({ ok }), (err) => ({ err }));
    return Promise.all([
      run('plugin:resources|close', { rid: 12345 }),
      run('plugin:resources|close', { rid: 'x' }),
      run('plugin:event|listen', { target: { kind: 'Any' }, handler: 1 }),
      run('plugin:event|emit', { event: 'bad name!' }),
    ]);`);
  assert.deepEqual(results, [
    { err: 'The resource id 12345 is invalid.' },
    { err: 'invalid args `rid` for command `plugin:resources|close`: invalid type: string "x", expected an unsigned integer' },
    { err: 'invalid args `event` for command `plugin:event|listen`: missing required key event' },
    { err: 'Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.' },
  ]);
});

// Waits in the page until `check` holds; events arrive by script the host runs, so a test
// waits for what it expects instead of a fixed time.
const untilInPage = `const until = async (check, what) => {
  for (let i = 0; !check(); i++) {
    if (i > 400) throw new Error('never happened: ' + what);
    await new Promise((r) => setTimeout(r, 25));
  }
};`;

test('events reach listeners with event, payload and id', async () => {
  const seen = await host.execute(`
    ${untilInPage}
    const got = [];
    const bridge = window.__MIREVO__;
    const handler = bridge.transformCallback((data) => got.push(data));
    const eventId = await bridge.invoke('plugin:event|listen', { event: 'test:ping', target: { kind: 'Any' }, handler });
    const labelled = bridge.transformCallback((data) => got.push({ labelled: data.payload }));
    await bridge.invoke('plugin:event|listen', { event: 'test:ping', target: { kind: 'AnyLabel', label: 'other' }, handler: labelled });
    await bridge.invoke('plugin:event|emit', { event: 'test:ping', payload: { n: 1, text: 'é "quoted" \\u2028' } });
    await bridge.invoke('plugin:event|emit_to', { target: { kind: 'AnyLabel', label: 'other' }, event: 'test:ping', payload: 2 });
    await until(() => got.some((d) => d.labelled === 2), 'the targeted event');
    return { eventId, got };`);
  assert.equal(typeof seen.eventId, 'number');
  assert.deepEqual(seen.got[0], { event: 'test:ping', payload: { n: 1, text: 'é "quoted" \u2028' }, id: seen.eventId });
  assert.ok(seen.got.some((d) => d.labelled === 2), 'the labelled listener got the targeted event');
});

test("the host's unlisten stops deliveries to a listener the page still holds", async () => {
  const got = await host.execute(`
    ${untilInPage}
    const got = [];
    const bridge = window.__MIREVO__;
    const listen = (event, tag) => bridge.invoke('plugin:event|listen', {
      event, target: { kind: 'Any' }, handler: bridge.transformCallback((d) => got.push([tag, d.payload])),
    });
    const gone = await listen('test:unlisten', 'gone');
    await listen('test:unlisten', 'kept');
    await listen('test:sentinel', 'sentinel');
    await bridge.invoke('plugin:event|emit', { event: 'test:unlisten', payload: 1 });
    await until(() => got.length === 2, 'the first event at both listeners');
    // Only the host is told; the page's own record of the listener stays.
    await bridge.invoke('plugin:event|unlisten', { event: 'test:unlisten', eventId: gone });
    await bridge.invoke('plugin:event|emit', { event: 'test:unlisten', payload: 2 });
    // Events arrive in the order they were sent: once this one is here, the one before is too.
    await bridge.invoke('plugin:event|emit', { event: 'test:sentinel', payload: 'after' });
    await until(() => got.some(([tag]) => tag === 'sentinel'), 'the sentinel');
    return got;`);
  assert.deepEqual(
    got.map(([tag, payload]) => `${tag}:${payload}`).sort(),
    ['gone:1', 'kept:1', 'kept:2', 'sentinel:after'],
  );
});

test('back-to-back calls settle independently; a call without the secret gets no answer', async () => {
  const seen = await host.execute(`
    const bridge = window.__MIREVO__;
    const results = await Promise.all([
      bridge.invoke('plugin:resources|close', { rid: 1 }).catch((e) => e),
      bridge.invoke('plugin:event|emit', { event: 'noop' }),
      bridge.invoke('plugin:resources|close', { rid: 2 }).catch((e) => e),
    ]);
    let forged;
    try {
      const r = await fetch('mirevo://ipc/not-the-secret/plugin%3Aevent%7Cemit', { method: 'POST', body: '{"event":"x"}' });
      forged = 'answered ' + r.status;
    } catch (e) {
      forged = 'no answer';
    }
    return { results, forged };`);
  assert.deepEqual(seen, {
    results: ['The resource id 1 is invalid.', null, 'The resource id 2 is invalid.'],
    forged: 'no answer',
  });
});

test('store commands through the page: values read back, a reload keeps the id, changes arrive as events', async () => {
  const first = await host.execute(`
    ${untilInPage}
    const bridge = window.__MIREVO__;
    const rid = await bridge.invoke('plugin:store|load', { path: 'bridge-e2e.json' });
    const got = [];
    const handler = bridge.transformCallback((e) => got.push(e));
    await bridge.invoke('plugin:event|listen', { event: 'store://change', target: { kind: 'Any' }, handler });
    await bridge.invoke('plugin:store|set', { rid, key: 'k', value: { b: 1, a: [1, 'two'] } });
    const value = await bridge.invoke('plugin:store|get', { rid, key: 'k' });
    await bridge.invoke('plugin:store|save', { rid });
    await until(() => got.length > 0, 'the change event');
    const blob = await bridge.invoke('plugin:store|get', new Blob(['raw'])).catch((e) => e);
    return { rid, value, event: got[0] && Object.keys(got[0].payload), key: got[0] && got[0].payload.key, blob };`);
  assert.deepEqual(first.value, [{ a: [1, 'two'], b: 1 }, true]);
  assert.deepEqual(first.event, ['path', 'resourceId', 'key', 'value', 'exists']);
  assert.equal(first.key, 'k');
  assert.equal(first.blob, 'invalid args `rid` for command `plugin:store|get`: the arguments are raw bytes, expected a JSON object');

  await reload(host);
  const second = await host.execute(`
    const bridge = window.__MIREVO__;
    const rid = await bridge.invoke('plugin:store|get_store', { path: 'bridge-e2e.json' });
    return { rid, value: await bridge.invoke('plugin:store|get', { rid, key: 'k' }) };`);
  assert.deepEqual(second, { rid: first.rid, value: first.value });
});

test('the AI key commands set, read and delete the key', async () => {
  const seen = await host.execute(`
    const bridge = window.__MIREVO__;
    await bridge.invoke('set_ai_key', { key: 'AIza-bridge-test' });
    const read = await bridge.invoke('get_ai_key');
    await bridge.invoke('set_ai_key', { key: '' });
    return { read, after: await bridge.invoke('get_ai_key') };`);
  assert.deepEqual(seen, { read: 'AIza-bridge-test', after: '' });
});

test('the harness: a script that throws rejects, and a wait counts a throwing check as false', async () => {
  await assert.rejects(host.execute('throw new Error("thrown in the page");'), (e) => e instanceof PageScriptError && e.message === 'thrown in the page');
  await assert.rejects(host.execute('return Promise.reject("rejected");'), PageScriptError);
  assert.equal(await host.execute('return false;'), false);
  let calls = 0;
  const value = await host.waitFor(async () => {
    calls++;
    return host.execute(`if (${calls} < 3) throw new Error('not yet'); return 'ready';`);
  }, 'the third try');
  assert.deepEqual([value, calls], ['ready', 3]);
});
