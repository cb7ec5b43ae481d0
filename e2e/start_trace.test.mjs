// The start-up trace: off by default; with GLib's debug messages on for the host's domain it
// prints timed marks in start-up order, and a bridge call only by its name, never by the
// address that carries this start's secret.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';

import { waitForReady } from './lib/page.mjs';
import { HostSession, hostBinary } from './lib/webdriver.mjs';
import { closeHost, waitForWindow } from './lib/x11.mjs';

async function startAndCall(env) {
  const host = await HostSession.start({ env });
  await waitForWindow(host);
  await waitForReady(host);
  await host.execute(`await window.__MIREVO__.invoke('plugin:store|load', { path: 'trace.json' }); return true;`);
  return host;
}

const traceLines = (host) =>
  host.logs
    .join('')
    .split('\n')
    .filter((line) => line.includes('[mirevo TRACE]'))
    .map((line) => line.slice(line.indexOf('[mirevo TRACE]')));

test('with G_MESSAGES_DEBUG=mirevo the host marks its start in order, and names calls without the secret', async () => {
  const host = await startAndCall({ G_MESSAGES_DEBUG: 'mirevo' });
  try {
    const lines = traceLines(host);
    for (const line of lines) assert.match(line, /^\[mirevo TRACE\] \d+\.\d{3} ms \S/);
    // The page is asked for before the application registers: the web process starts meanwhile.
    const order = ['configuration built', 'display open', 'render mode decided', 'web view made',
      'start page asked for', 'application registered', 'window shown', 'load committed',
      'call plugin%3Astore%7Cload answered'];
    const at = order.map((mark) => lines.findIndex((line) => line.endsWith(` ms ${mark}`)));
    assert.ok(at.every((i) => i >= 0), `missing marks: ${order.filter((_, i) => at[i] < 0).join(', ')}`);
    assert.deepEqual([...at].sort((a, b) => a - b), at, lines.join('\n'));
    const all = host.logs.join('');
    assert.doesNotMatch(all, /ipc\/[0-9a-f]{64}/);
  } finally {
    await closeHost(host);
  }
});

test('the HTTP client library is not linked; it is loaded by the first HTTP call, after the page is committed', async () => {
  const needed = execFileSync('readelf', ['-d', hostBinary], { encoding: 'utf8' });
  assert.match(needed, /NEEDED.*libwebkit2gtk/);
  assert.doesNotMatch(needed, /libcurl/);
  const host = await startAndCall({ G_MESSAGES_DEBUG: 'mirevo' });
  try {
    // Refused for its address, but only after libcurl has read it.
    const refused = await host.execute(`return window.__MIREVO__.invoke('plugin:http|fetch',
      { clientConfig: { method: 'GET', url: 'http://127.0.0.1:9/', headers: [], data: null } }).then(() => 'sent', String);`);
    assert.match(refused, /not allowed|scope|refused/i);
    const lines = traceLines(host);
    const at = (mark) => lines.findIndex((line) => line.endsWith(` ms ${mark}`));
    assert.ok(at('load committed') >= 0, lines.join('\n'));
    assert.ok(at('HTTP client library loaded') > at('load committed'), lines.join('\n'));
    assert.equal(lines.filter((line) => line.endsWith('HTTP client library loaded')).length, 1);
  } finally {
    await closeHost(host);
  }
});

test('without the switch the host prints no trace', async () => {
  const host = await startAndCall({ G_MESSAGES_DEBUG: '' });
  try {
    assert.deepEqual(traceLines(host), []);
  } finally {
    await closeHost(host);
  }
});
