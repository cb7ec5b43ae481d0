// Who may call the bridge in the real window: a document of another origin, even one the
// app itself serves in a sandboxed frame, is refused every command; a page of another
// origin never loads, in a frame or in the window; and no second window ever opens to
// carry the bridge.
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { after, before, test } from 'node:test';

import { goTo } from './lib/page.mjs';
import { HostSession, appOrigin } from './lib/webdriver.mjs';
import { closeHost, findWindows } from './lib/x11.mjs';

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
// The app's own commands and a store command: each is refused from another origin.
const COMMANDS = [
  ['get_ai_key', {}],
  ['set_ai_key', { key: 'AIza-from-a-foreign-frame' }],
  ['data_info', {}],
  ['send_reminder', { count: 1 }],
  ['plugin:store|load', { path: 'lc-data.json' }],
];

let host;
let foreign;
const hits = [];
before(async () => {
  // A page of another origin on loopback; every request that reaches it is noted.
  foreign = createServer((req, res) => {
    hits.push(req.url);
    res.writeHead(200, { 'content-type': 'text/html' });
    res.end('<!doctype html><title>Foreign</title><p>foreign page</p>');
  });
  await new Promise((resolve) => foreign.listen(0, '127.0.0.1', resolve));
  host = await HostSession.start();
  await goTo(host, '/leetcode/tracker/settings/');
});
after(async () => {
  if (host) await closeHost(host);
  foreign?.close();
});
const foreignUrl = (path) => `http://127.0.0.1:${foreign.address().port}${path}`;

// Puts a frame of `src` into the page, runs `script` inside it, and takes the frame away.
async function inFrame(src, sandbox, script) {
  await host.execute(`
    const frame = document.createElement('iframe');
    frame.id = 'probe';
    ${sandbox === null ? '' : `frame.setAttribute('sandbox', ${JSON.stringify(sandbox)});`}
    frame.src = ${JSON.stringify(src)};
    await new Promise((resolve) => { frame.onload = resolve; document.body.append(frame); });`);
  const id = await host.find('#probe');
  await host.cmd('POST', '/frame', { id: { [ELEMENT]: id } });
  try {
    await host.waitFor(() => host.execute('return document.readyState === "complete" && !!window.__MIREVO__;'), 'the framed page');
    return await host.execute(script);
  } finally {
    await host.cmd('POST', '/frame/parent', {});
    await host.execute(`document.getElementById('probe').remove();`);
  }
}

const refusals = () =>
  host.logs.join('').split('\n').filter((line) => line.includes('[mirevo WARN] refused the bridge call '));

test('a document of another origin in a frame is refused every command, one of the app origin is not', async () => {
  const page = `${appOrigin}/tictactoe.html`;
  // The main page listens for an event that only a command run for the frame could send.
  await host.execute(`
    window.__seen = [];
    await window.__MIREVO__.invoke('plugin:event|listen', {
      event: 'origin-probe', target: { kind: 'Any' },
      handler: window.__MIREVO__.transformCallback((e) => window.__seen.push(e.payload)),
    });`);
  // Sandboxed without same-origin: the app's own page, but of an opaque origin. Its answers
  // are not for its origin either, so to the frame a refusal is a failed load.
  const refused = await inFrame(page, 'allow-scripts', `
    const commands = ${JSON.stringify([...COMMANDS, ['plugin:event|emit', { event: 'origin-probe', payload: 'foreign' }]])};
    const out = {};
    for (const [cmd, args] of commands) {
      out[cmd] = await window.__MIREVO__.invoke(cmd, args).then(() => 'answered', (err) => String(err));
    }
    return { origin: self.origin, out };`);
  assert.equal(refused.origin, 'null');
  for (const [cmd, outcome] of Object.entries(refused.out)) assert.equal(outcome, 'Load failed', cmd);
  const refusedCommands = [...COMMANDS.map(([cmd]) => cmd), 'plugin:event|emit'];
  assert.deepEqual(
    refusals(),
    refusedCommands.map((cmd) => `[mirevo WARN] refused the bridge call ${cmd} from another origin (null)`),
  );
  // The same page of the app origin: the check is the caller's origin, not the frame.
  const allowed = await inFrame(page, null, `
    await window.__MIREVO__.invoke('plugin:event|emit', { event: 'origin-probe', payload: 'app' });
    return { origin: self.origin, key: typeof (await window.__MIREVO__.invoke('get_ai_key', {})) };`);
  assert.deepEqual(allowed, { origin: appOrigin, key: 'string' });
  await host.waitFor(() => host.execute('return window.__seen.includes("app");'), "the app frame's event");
  assert.deepEqual(await host.execute('return window.__seen;'), ['app'], 'no event of the refused frame');
  assert.notEqual(await host.execute(`return window.__MIREVO__.invoke('get_ai_key', {});`), 'AIza-from-a-foreign-frame');
  assert.equal(refusals().length, refusedCommands.length);
});

test('a page of another origin never loads, in a frame or in the window', async () => {
  const page = `${appOrigin}/leetcode/tracker/settings/`;
  const mark = await host.execute('window.__stayMark = Math.random(); return window.__stayMark;');
  await host.execute(`
    const frame = document.createElement('iframe');
    frame.id = 'foreign';
    frame.src = ${JSON.stringify(foreignUrl('/framed'))};
    document.body.append(frame);`);
  await host.execute(`location.href = ${JSON.stringify(foreignUrl('/navigated'))};`);
  await host.execute(`location.assign(${JSON.stringify(foreignUrl('/assigned'))});`);
  // A frame of the app's own loads after the refusals were decided: decisions come in order.
  await host.execute(`
    const frame = document.createElement('iframe');
    frame.src = '/tictactoe.html';
    await new Promise((resolve) => { frame.onload = resolve; document.body.append(frame); });
    frame.remove();`);
  // A refused frame stays on its empty first document, of this origin and so readable.
  assert.equal(await host.execute(`return document.getElementById('foreign').contentWindow.location.href;`), 'about:blank');
  await host.execute(`document.getElementById('foreign').remove();`);
  assert.equal(await host.url(), page);
  assert.equal(await host.execute('return window.__stayMark;'), mark, 'the same document, never replaced');
  assert.deepEqual(hits, [], 'nothing of the other origin was ever requested');
});

test('no second window opens, so none can carry the bridge', async () => {
  const opened = await host.execute(`
    return [
      window.open('/leetcode/tracker/', '_blank'),
      window.open('about:blank', 'second'),
      window.open(${JSON.stringify(`${appOrigin}/tictactoe.html`)}),
    ].map((w) => w === null);`);
  assert.deepEqual(opened, [true, true, true]);
  assert.equal((await host.cmd('GET', '/window/handles')).length, 1);
  assert.equal((await findWindows('Mirevo')).length, 1);
});
