// A small W3C WebDriver client for WebKitWebDriver driving the real host binary.
import { execFileSync, spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { setTimeout as sleep } from 'node:timers/promises';
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

// MIREVO_HOST_BINARY runs the suite against another build of the host (the sanitizer build).
export const hostBinary = process.env.MIREVO_HOST_BINARY
  ? resolve(process.env.MIREVO_HOST_BINARY)
  : fileURLToPath(new URL('../../build/test/mirevo', import.meta.url));
export const appOrigin = 'mirevo://localhost';

export async function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

export class WebDriverError extends Error {}

/** A script run in the page threw or rejected; the message is the page's own. */
export class PageScriptError extends Error {}

// The host among the driver's descendants: a driver started through a wrapper (its own
// D-Bus session) is a grandchild of the process spawned here.
function hostChildOf(driverPid, depth = 3) {
  let out = '';
  try {
    out = execFileSync('ps', ['-o', 'pid=,args=', '--ppid', String(driverPid)], { encoding: 'utf8' });
  } catch {
    return null; // ps exits 1 when the process has no children
  }
  const lines = out.split('\n').filter((l) => l.trim());
  const line = lines.find((l) => l.includes(hostBinary));
  if (line) return Number(line.trim().split(/\s+/)[0]);
  if (depth === 0) return null;
  for (const l of lines) {
    const found = hostChildOf(Number(l.trim().split(/\s+/)[0]), depth - 1);
    if (found) return found;
  }
  return null;
}

/** Ends a process at once, if it is still there. */
function kill(pid) {
  if (!pid) return;
  try {
    process.kill(pid, 'SIGKILL');
  } catch {
    // gone meanwhile
  }
}

// A zombie counts as gone: it has exited and only waits for its parent.
function alive(pid) {
  try {
    return !/^\d+ \(.*\) Z/.test(readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
}

// One driver process and one session with the host. `close()` ends both.
export class HostSession {
  // `env` adds to the environment the driver, and so the host, starts with; `args` to the
  // host's command line. `wrapper` is a command the driver is started through (say a D-Bus
  // session of its own); the driver and everything under it then form one process group
  // that close() ends.
  static async start(options = {}) {
    try {
      return await HostSession.#startOnce(options);
    } catch (e) {
      // Now and then a host under the driver never comes up (seen under the sanitizers, many
      // sessions side by side; the cause is not found yet). Said on the file's output, and
      // tried once more with a new driver; a second failure fails the test.
      console.error(`host session did not start, trying once more: ${e.message}`);
      return HostSession.#startOnce(options);
    }
  }

  static async #startOnce({ env = {}, args = [], wrapper = [] } = {}) {
    const port = await freePort();
    const command = [...wrapper, 'WebKitWebDriver', `--port=${port}`, '--host=127.0.0.1'];
    const driver = spawn(command[0], command.slice(1), {
      stdio: ['ignore', 'pipe', 'pipe'],
      env: { ...process.env, ...env },
      detached: wrapper.length > 0,
    });
    driver.grouped = wrapper.length > 0;
    const logs = [];
    driver.stdout.on('data', (d) => logs.push(String(d)));
    driver.stderr.on('data', (d) => logs.push(String(d)));
    const base = `http://127.0.0.1:${port}`;
    const session = new HostSession(driver, base, logs);
    try {
      for (let i = 0; ; i++) {
        try {
          const res = await fetch(`${base}/status`);
          if (res.ok) break;
        } catch {
          // not listening yet
        }
        if (i > 100) throw new WebDriverError('WebKitWebDriver did not start');
        await sleep(100);
      }
      // A host starts in seconds, instrumented too: past this it will not.
      const value = await session.request('POST', '/session', {
        capabilities: {
          alwaysMatch: {
            'webkitgtk:browserOptions': { binary: hostBinary, args: ['--automation', ...args] },
          },
        },
      }, 90_000);
      session.id = value.sessionId;
      session.hostPid = hostChildOf(driver.pid);
      await session.cmd('POST', '/timeouts', { script: 600_000 });
      return session;
    } catch (e) {
      // Nothing of this try may outlive it: a driver or host left running holds the file open.
      kill(hostChildOf(driver.pid));
      await session.close();
      throw new WebDriverError(`${e.message}; driver and host said: ${logs.join('').trim() || '(nothing)'}`);
    }
  }

  constructor(driver, base, logs) {
    this.driver = driver;
    this.base = base;
    this.logs = logs;
    this.id = null;
    this.closed = false;
  }

  // `ms` bounds the wait for the answer; without it, only the HTTP client's own limit does.
  async request(method, path, body, ms) {
    const res = await fetch(this.base + path, {
      method,
      headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: ms ? AbortSignal.timeout(ms) : undefined,
    });
    const json = await res.json();
    if (!res.ok) throw new WebDriverError(`${method} ${path}: ${JSON.stringify(json.value)}`);
    return json.value;
  }

  async cmd(method, path, body) {
    try {
      return await this.request(method, `/session/${this.id}${path}`, body);
    } catch (e) {
      // A session that ended under the test says little by itself: add what the host said
      // last and whether it is still there, as the cause is usually in them.
      if (!String(e.message).includes('invalid session id')) throw e;
      const state = this.hostPid && alive(this.hostPid) ? 'still running' : 'gone';
      throw new WebDriverError(`${e.message}; the host is ${state}; it said last:\n${this.hostLines()}`);
    }
  }

  hostLines() {
    return this.logs.join('').split('\n').filter((l) => l.includes('[mirevo')).slice(-10).join('\n') || '(nothing)';
  }

  url() { return this.cmd('GET', '/url'); }
  title() { return this.cmd('GET', '/title'); }
  navigate(url) { return this.cmd('POST', '/url', { url }); }
  closeWindow() { return this.cmd('DELETE', '/window'); }

  // Runs an async function body in the page; `args` arrive as `arguments`. What the body
  // returns is the answer; what it throws rejects with a PageScriptError, so a wait whose
  // check throws (say while the document is being replaced) counts it as not yet true.
  async execute(script, args = []) {
    const outcome = await this.cmd('POST', '/execute/async', {
      script: `const done = arguments[arguments.length - 1];
        Promise.resolve().then(async () => { ${script} }).then(
          (value) => done({ value }),
          (e) => done({ thrown: String((e && e.message) || e) }));`,
      args,
    });
    if (outcome !== null && typeof outcome === 'object' && 'thrown' in outcome) throw new PageScriptError(outcome.thrown);
    return outcome?.value;
  }

  async find(css) {
    const el = await this.cmd('POST', '/element', { using: 'css selector', value: css });
    return Object.values(el)[0];
  }

  async text(css) {
    const id = await this.find(css);
    return this.cmd('GET', `/element/${id}/text`);
  }

  async type(css, text) {
    const id = await this.waitFor(() => this.find(css), css);
    return this.cmd('POST', `/element/${id}/value`, { text });
  }

  // Polls `check` until it returns a truthy value or the time is up. A check that throws is
  // a check that is false; its error is reported if the time runs out.
  async waitFor(check, what, ms = 20000) {
    const until = Date.now() + ms;
    let last;
    while (Date.now() < until) {
      try {
        last = await check();
        if (last) return last;
      } catch (e) {
        last = e;
      }
      await sleep(100);
    }
    let page = '';
    try {
      page = await this.cmd('POST', '/execute/sync', {
        script: 'return location.href + " | " + document.readyState + " | " + document.body.innerText.slice(0, 300);',
        args: [],
      });
    } catch (e) {
      page = `(page unreadable: ${e.message})`;
    }
    throw new WebDriverError(
      `timed out waiting for ${what} (last: ${last instanceof Error ? last.message : last})\npage: ${page}\n${this.hostLines()}`,
    );
  }

  // Ends the session and waits until the host process has gone: a host still exiting
  // would take the next launch for a second instance and swallow it. A second call does nothing.
  async close() {
    if (this.closed) return;
    this.closed = true;
    try {
      if (this.id) await this.request('DELETE', `/session/${this.id}`);
    } catch {
      // the host may already have gone
    }
    for (let i = 0; this.hostPid && alive(this.hostPid) && i < 300; i++) await sleep(100);
    // A host that outlives its session (its web process gone, say) holds the driver's output
    // pipes open: left running, the test file would never end.
    if (this.hostPid && alive(this.hostPid)) kill(this.hostPid);
    if (this.driver.grouped) {
      try {
        process.kill(-this.driver.pid, 'SIGTERM');
      } catch {
        // already gone
      }
    } else {
      this.driver.kill('SIGTERM');
    }
  }
}
