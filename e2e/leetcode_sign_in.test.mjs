// Signing in to LeetCode in the real window against loopback stand-ins of the site's sign-in
// page and its GraphQL service: the second window's form is typed into, the session lands in
// the keyring and in no file, the proxy sends it to the GraphQL service only (never after a
// redirect elsewhere), a pasted session is checked before it is kept, and sign-out removes it.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { promisify } from 'node:util';
import { after, before, test } from 'node:test';

import { clearSecret, lookupSecret, storeSecret } from './lib/keyring_entry.mjs';
import { waitForReady } from './lib/page.mjs';
import { HostSession } from './lib/webdriver.mjs';
import { closeHost, findWindows } from './lib/x11.mjs';
import { startLeetCodeSite } from './stand-ins/leetcode_site.mjs';

const run = promisify(execFile);
const SERVICE = 'app.mirevo.tracker';
const ACCOUNT = 'leetcodeSession';
const SIGN_IN_TITLE = 'Sign in to LeetCode';
const GRAPHQL = 'http://127.0.0.1:18433/graphql';
const SITE = 'http://127.0.0.1:18434';

let site;
before(async () => {
  site = await startLeetCodeSite({ password: 'correct horse' });
  clearSecret(SERVICE, ACCOUNT);
});
after(async () => {
  clearSecret(SERVICE, ACCOUNT);
  await site?.close();
});

// Page helpers: a command's answer or error, the sign-in events heard, and a GraphQL request
// through the host's proxy, read to its end.
async function prepare(host) {
  await waitForReady(host);
  await host.execute(`
    const bridge = window.__MIREVO__;
    window.__call = (cmd, args) => bridge.invoke(cmd, args).then((ok) => ({ ok }), (err) => ({ err: String(err) }));
    window.__events = [];
    for (const event of ['leetcode://signed-in', 'leetcode://sign-in-closed']) {
      await bridge.invoke('plugin:event|listen', {
        event, target: { kind: 'Any' }, handler: bridge.transformCallback((e) => window.__events.push(e)),
      });
    }
    window.__graphql = async (url) => {
      const data = [...new TextEncoder().encode(JSON.stringify({ query: 'query { userStatus { username isSignedIn } }' }))];
      const rid = await bridge.invoke('plugin:http|fetch', { clientConfig: {
        method: 'POST', url, data, headers: [['content-type', 'application/json'], ['X-CSRFToken', 'forged'], ['Cookie', 'forged=1']],
      } });
      const head = await bridge.invoke('plugin:http|fetch_send', { rid });
      let text = '';
      for (;;) {
        const piece = new Uint8Array(await bridge.invoke('plugin:http|fetch_read_body', { rid: head.rid }));
        if (piece[piece.length - 1] === 1) break;
        text += new TextDecoder().decode(piece.subarray(0, piece.length - 1));
      }
      return { status: head.status, url: head.url, text };
    };`);
}

const call = (host, cmd, args = {}) => host.execute(`return window.__call(${JSON.stringify(cmd)}, ${JSON.stringify(args)});`);
const events = (host) => host.execute('return window.__events.map((e) => [e.event, e.payload]);');
const graphql = (host, url = GRAPHQL) => host.execute(`return window.__graphql(${JSON.stringify(url)});`);
// The service's requests of this test's own query: hosts of other sessions read the public
// plans and daily question from the same loopback port unprompted.
const statusRequests = () => site.requests.graphql.filter((r) => /userStatus/.test(r.body?.query ?? ''));

// Every file under the folders the host writes to, read as bytes.
function filesUnder(dir) {
  let found = [];
  let names = [];
  try {
    names = readdirSync(dir);
  } catch {
    return found;
  }
  for (const name of names) {
    const path = join(dir, name);
    let info;
    try {
      info = statSync(path);
    } catch {
      continue;
    }
    if (info.isDirectory()) found = found.concat(filesUnder(path));
    else if (info.isFile()) found.push(path);
  }
  return found;
}

// Types into the focused sign-in window as a user would: name, Tab, password, Return.
async function typeIntoSignInForm(id, login, password) {
  await run('xdotool', ['windowfocus', '--sync', id]);
  await sleep(300);
  await run('xdotool', ['type', '--delay', '20', login]);
  await run('xdotool', ['key', 'Tab']);
  await run('xdotool', ['type', '--delay', '20', password]);
  await run('xdotool', ['key', 'Return']);
}

test('signing in through the second window keeps the session in the keyring and nowhere else', async () => {
  const host = await HostSession.start();
  let session;
  try {
    await prepare(host);
    assert.deepEqual(await call(host, 'leetcode_session_status'), { ok: { signedIn: false } });
    assert.deepEqual(await call(host, 'leetcode_sign_in'), { ok: null });
    const [id] = await host.waitFor(async () => {
      const ids = await findWindows(SIGN_IN_TITLE);
      return ids.length > 0 && ids;
    }, 'the sign-in window');
    await host.waitFor(() => site.requests.site.some((r) => r.path.startsWith('/probe?scheme=')), 'the sign-in page to load');
    const probes = site.requests.site.filter((r) => r.path.startsWith('/probe')).map((r) => r.path);
    assert.deepEqual(probes.sort(), ['/probe?bridge=undefined', '/probe?scheme=refused'], 'no bridge, no app scheme');
    // Asked again while open: the one window is raised, no second one.
    assert.deepEqual(await call(host, 'leetcode_sign_in'), { ok: null });

    await typeIntoSignInForm(id, 'ada', 'correct horse');
    await host.waitFor(async () => (await events(host)).length > 0, 'the sign-in event');
    assert.deepEqual(await events(host), [['leetcode://signed-in', {}]]);
    await host.waitFor(async () => (await findWindows(SIGN_IN_TITLE)).length === 0, 'the sign-in window to close');

    const issued = [...site.sessions].filter(([, user]) => user === 'ada').map(([s]) => s);
    assert.equal(issued.length, 1, 'one sign-in through the form');
    session = issued[0];
    const csrf = site.requests.site.find((r) => r.method === 'POST').cookies.csrftoken;
    assert.deepEqual(JSON.parse(lookupSecret(SERVICE, ACCOUNT)), { LEETCODE_SESSION: session, csrftoken: csrf });
    assert.deepEqual(await call(host, 'leetcode_session_status'), { ok: { signedIn: true } });

    // The GraphQL service gets the session through the proxy; the page's own values are dropped.
    const answer = await graphql(host);
    assert.deepEqual(JSON.parse(answer.text), { data: { userStatus: { username: 'ada', isSignedIn: true } } });
    const sent = statusRequests().at(-1);
    assert.equal(sent.cookie, `LEETCODE_SESSION=${session}; csrftoken=${csrf}`);
    assert.equal(sent.csrf, csrf);
    assert.equal(sent.referer, SITE);

    // Redirected to another allowed host: that hop carries none of it.
    const moved = await graphql(host, `${GRAPHQL}?go=elsewhere`);
    assert.equal(moved.url, 'http://127.0.0.1:18431/seen');
    assert.equal(statusRequests().at(-1).csrf, csrf, 'the first hop was the service');
    assert.deepEqual(site.requests.other.at(-1), { path: '/seen', cookie: null, csrf: null, referer: null });
  } finally {
    await closeHost(host);
  }
  assert.ok(session);
  const env = process.env;
  for (const dir of [env.XDG_DATA_HOME, env.XDG_CACHE_HOME, env.XDG_CONFIG_HOME]) {
    for (const file of filesUnder(dir)) {
      assert.ok(!readFileSync(file).includes(session), `the session is in ${file}`);
    }
  }
  assert.ok(!host.logs.join('').includes(session), 'the session is in the log');
});

test('a pasted session is checked before it is kept, a damaged entry is told, and sign-out removes it', async () => {
  clearSecret(SERVICE, ACCOUNT);
  const host = await HostSession.start();
  try {
    await prepare(host);
    const asked = statusRequests().length;
    assert.deepEqual(await call(host, 'leetcode_set_session', { LEETCODE_SESSION: 'sess-nobody', csrftoken: 'tok' }), {
      err: 'That session is not signed in to LeetCode.',
    });
    assert.equal(statusRequests().length, asked + 1, 'checked with the service');
    assert.equal(lookupSecret(SERVICE, ACCOUNT), null, 'nothing kept');
    assert.deepEqual(await call(host, 'leetcode_set_session', { LEETCODE_SESSION: 'a b', csrftoken: 'tok' }), {
      err: 'The LEETCODE_SESSION value is empty or holds characters a cookie cannot carry (spaces, quotes, commas, semicolons or backslashes).',
    });

    const good = site.issue('grace');
    assert.deepEqual(await call(host, 'leetcode_set_session', { LEETCODE_SESSION: good, csrftoken: 'tok' }), {
      ok: { username: 'grace' },
    });
    assert.deepEqual(JSON.parse(lookupSecret(SERVICE, ACCOUNT)), { LEETCODE_SESSION: good, csrftoken: 'tok' });
    assert.equal(JSON.parse((await graphql(host)).text).data.userStatus.username, 'grace');

    assert.deepEqual(await call(host, 'leetcode_sign_out'), { ok: null });
    assert.equal(lookupSecret(SERVICE, ACCOUNT), null);
    assert.deepEqual(await call(host, 'leetcode_session_status'), { ok: { signedIn: false } });
    // Signed out: the service still gets its Referer, but no session and no token.
    assert.equal(JSON.parse((await graphql(host)).text).data.userStatus.isSignedIn, false);
    const sent = statusRequests().at(-1);
    assert.equal(sent.csrf, null);
    assert.ok(!(sent.cookie ?? '').includes('LEETCODE_SESSION'), sent.cookie);
    assert.equal(sent.referer, SITE);

    storeSecret(SERVICE, ACCOUNT, 'LEETCODE_SESSION=abc');
    assert.deepEqual(await call(host, 'leetcode_session_status'), {
      err: 'The stored LeetCode sign-in cannot be read: it is not JSON. Sign in again.',
    });
    assert.deepEqual(await call(host, 'leetcode_sign_out'), { ok: null });
    assert.equal(lookupSecret(SERVICE, ACCOUNT), null);
  } finally {
    await closeHost(host);
  }
});
