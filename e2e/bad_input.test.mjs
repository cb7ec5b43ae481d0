// Bad input through the bridge in the real window: each call gets a clear error or is
// stored and read back exactly, and the host keeps answering.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { HostSession } from './lib/webdriver.mjs';

const root = mkdtempSync(join(tmpdir(), 'mirevo-bad-input-'));
process.env.XDG_DATA_HOME = root;
const storeFile = join(root, 'app.mirevo.tracker', 'lc-data.json');

let host;
before(async () => {
  host = await HostSession.start();
  await host.waitFor(() => host.execute('return document.readyState === "complete";'), 'the page');
  await host.execute(`
    window.__call = (cmd, args) => window.__MIREVO__.invoke(cmd, args).then((ok) => ({ ok }), (err) => ({ err: String(err) }));
    window.__rid = await window.__MIREVO__.invoke('plugin:store|load', { path: 'lc-data.json' });`);
});
after(async () => {
  await host?.close();
  rmSync(root, { recursive: true, force: true });
});

// Runs `body` in the page, where `call(cmd, args)` settles to {ok} or {err} and `rid` is the store.
const inPage = (body) => host.execute(`const call = window.__call; const rid = window.__rid; ${body}`);

async function stillAnswers() {
  const pid = host.hostPid;
  assert.doesNotThrow(() => process.kill(pid, 0), 'the host process is alive');
  const answered = await inPage(`return call('plugin:store|length', { rid });`);
  assert.equal(typeof answered.ok, 'number', JSON.stringify(answered));
}

test('wrong types and unknown resource ids get their error texts', async () => {
  const results = await inPage(`return Promise.all([
    call('plugin:store|set', { rid, key: 5, value: 1 }),
    call('plugin:store|get', { rid: 'one', key: 'k' }),
    call('plugin:store|load', { path: ['lc-data.json'] }),
    call('plugin:store|get', { rid: 4294967295, key: 'k' }),
    call('plugin:store|get', { rid: -1, key: 'k' }),
    call('plugin:resources|close', { rid: 0 }),
    call('plugin:http|fetch_read_body', { rid: 77 }),
    call('plugin:store|set', new Uint8Array([0xff, 0xfe, 0x00])),
    call('plugin:store|load', { path: 'a\\u0000b.json' }),
  ]);`);
  assert.deepEqual(results, [
    { err: 'invalid args `key` for command `plugin:store|set`: invalid type: integer `5`, expected a string' },
    { err: 'invalid args `rid` for command `plugin:store|get`: invalid type: string "one", expected an unsigned integer' },
    { err: 'invalid args `path` for command `plugin:store|load`: invalid type: sequence, expected a string' },
    { err: 'The resource id 4294967295 is invalid.' },
    { err: 'invalid args `rid` for command `plugin:store|get`: invalid type: integer `-1`, expected an unsigned integer' },
    { err: 'The resource id 0 is invalid.' },
    { err: 'The resource id 77 is invalid.' },
    { err: 'invalid args `rid` for command `plugin:store|set`: the arguments are raw bytes, expected a JSON object' },
    {
      err:
        'store path `a\u0000b.json` is refused: it must name a file inside the app data folder, as a relative path without `..`',
    },
  ]);
  await stillAnswers();
});

test('odd texts are stored and read back exactly, or refused with a reason', async () => {
  const results = await inPage(`
    const odd = ['nul \\u0000 inside', '\\u0000', 'é ✓ 𝄞', '\\uffff', 'line\\nbreak\\ttab'];
    const back = [];
    for (const [i, text] of odd.entries()) {
      await call('plugin:store|set', { rid, key: 'odd-' + i + text, value: { text } });
      back.push((await call('plugin:store|get', { rid, key: 'odd-' + i + text })).ok);
    }
    const saved = await call('plugin:store|save', { rid });
    const lone = await call('plugin:store|set', { rid, key: 'lone', value: 'half \\ud800 a pair' });
    return { odd, back, saved, lone };`);
  assert.deepEqual(results.back, results.odd.map((text) => [{ text }, true]));
  assert.deepEqual(results.saved, { ok: null });
  assert.deepEqual(results.lone, {
    err:
      'invalid args for command `plugin:store|set`: a text holds a lone surrogate (half of a UTF-16 pair), which no UTF-8 text can carry',
  });
  const onDisk = JSON.parse(readFileSync(storeFile, 'utf8'));
  results.odd.forEach((text, i) => assert.deepEqual(onDisk[`odd-${i}${text}`], { text }));
  await stillAnswers();
});

test('10,000 keys round-trip, through memory and the file', async () => {
  const result = await inPage(`
    const many = {};
    for (let i = 0; i < 10000; i++) many['key ' + i] = i % 7 === 0 ? { i, s: 'v' + i } : i;
    await call('plugin:store|set', { rid, key: 'many', value: many });
    const saved = await call('plugin:store|save', { rid });
    const back = (await call('plugin:store|get', { rid, key: 'many' })).ok;
    return { saved, same: JSON.stringify(back[0]) === JSON.stringify(Object.fromEntries(Object.keys(many).sort().map((k) => [k, many[k]]))), count: Object.keys(back[0]).length };`);
  assert.deepEqual(result, { saved: { ok: null }, same: true, count: 10000 });
  assert.equal(Object.keys(JSON.parse(readFileSync(storeFile, 'utf8')).many).length, 10000);
});

test('deep nesting is refused with its reason, not taken for a missing argument', async () => {
  const results = await inPage(`
    const nest = (depth) => JSON.parse('['.repeat(depth) + ']'.repeat(depth));
    const fits = await call('plugin:store|set', { rid, key: 'deep-ok', value: nest(200) });
    const deep = await call('plugin:store|set', { rid, key: 'deep', value: nest(300) });
    let deepest;
    try { deepest = await call('plugin:store|set', { rid, key: 'deepest', value: nest(100000) }); }
    catch (e) { deepest = { err: 'page: ' + e }; }
    const kept = await call('plugin:store|has', { rid, key: 'deepest' });
    return { fits, deep, deepest, kept };`);
  assert.deepEqual(results.fits, { ok: null });
  assert.deepEqual(results.deep, { err: 'invalid args for command `plugin:store|set`: the arguments nest deeper than 256 levels' });
  // 100,000 levels may already fail in the page's own JSON writer; either way it is an error, not a crash.
  assert.ok(results.deepest.err && results.deepest.err.length < 300, JSON.stringify(results.deepest).slice(0, 300));
  assert.deepEqual(results.kept, { ok: false });
  await stillAnswers();
});

test('a 70 MB value and a 100 KB command name get short, clear errors', async () => {
  const results = await inPage(`
    const big = await call('plugin:store|set', { rid, key: 'big', value: 'x'.repeat(70 * 1000 * 1000) });
    const name = await call('plugin:store|' + 'n'.repeat(100 * 1024), {});
    const kept = await call('plugin:store|has', { rid, key: 'big' });
    return { big, name: name.err.length < 300 && name.err, kept };`);
  assert.deepEqual(results.big, {
    err:
      'invalid args for command `plugin:store|set`: the arguments are larger than 64 MiB, the most one call may carry, or could not be read',
  });
  assert.match(results.name, /^Command plugin:store\|n+\.\.\. \(102413 bytes\) not allowed by ACL$/);
  assert.deepEqual(results.kept, { ok: false });
  await stillAnswers();
});
