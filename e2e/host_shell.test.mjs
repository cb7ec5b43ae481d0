// The real host binary in a real window: start page, window, routes, app protocol answers,
// one process per user, a page brought back after its web process dies, and a clean exit.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { test } from 'node:test';

import { HostSession, appOrigin, hostBinary } from './lib/webdriver.mjs';
import { waitForReady } from './lib/page.mjs';
import { webProcessOf } from './lib/processes.mjs';
import { closeHost, findWindows, greyRange, waitForWindow, windowSize } from './lib/x11.mjs';

test('opens the dashboard in a 900 x 700 window titled Mirevo and serves routes from its table', async () => {
  const host = await HostSession.start();
  try {
    assert.equal(await host.url(), `${appOrigin}/leetcode/tracker/`);
    const win = await waitForWindow(host);
    // The menu bar sits above the page; the page itself gets 900 x 700.
    const size = await windowSize(win);
    assert.equal(size.width, 900);
    assert.ok(size.height > 700 && size.height < 760, `window height ${size.height}`);
    assert.deepEqual(await host.execute('return [innerWidth, innerHeight];'), [900, 700]);

    const page = await host.execute(`
      const a = await fetch('/leetcode/tracker'), b = await fetch('/leetcode/tracker/');
      const missing = await fetch('/nothing-here');
      const icon = await fetch('/favicon.ico?v=1');
      return {
        same: (await a.text()) === (await b.text()),
        type: a.headers.get('content-type'),
        missing: [missing.status, missing.headers.get('content-type'), await missing.text()],
        icon: [icon.status, icon.headers.get('content-type')],
        hasFirstPaint: document.querySelector('main') !== null,
      };`);
    assert.deepEqual(page, {
      same: true,
      type: 'text/html',
      missing: [500, 'text/plain', 'asset not found: nothing-here'],
      icon: [200, 'image/vnd.microsoft.icon'],
      hasFirstPaint: true,
    });

    // The framed page paints with its own fonts and its running sky.
    const looks = await host.execute(`
      await document.fonts.ready;
      const sky = [...document.querySelectorAll('canvas')][0];
      const pixels = sky.getContext('2d').getImageData(0, 0, sky.width, sky.height).data;
      let lit = 0;
      for (let i = 3; i < pixels.length; i += 4) if (pixels[i] > 0) lit++;
      return { geist: document.fonts.check('16px Geist'), family: getComputedStyle(document.body).fontFamily, lit };`);
    assert.ok(looks.geist, 'the Geist face is loaded');
    assert.match(looks.family, /Geist/);
    assert.ok(looks.lit > 100, `the sky canvas is drawn (${looks.lit} lit pixels)`);

    const dashboardText = await host.text('main');
    await host.navigate(`${appOrigin}/leetcode/tracker`);
    // The counters start at 0 and fill in once the store is read.
    await host.waitFor(async () => (await host.text('main')) === dashboardText, 'the same dashboard without the slash');
    assert.match(await host.title(), /^Mirevo \| /);

    await closeHost(host);
  } finally {
    await host.close();
  }
});

test('a second launch hands over to the running host and exits 0; SIGTERM quits cleanly', async () => {
  const first = spawn(hostBinary, [], { stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  first.stderr.on('data', (d) => (stderr += d));
  const exited = once(first, 'exit');
  try {
    for (let i = 0; (await findWindows('Mirevo')).length === 0; i++) {
      assert.ok(i < 150, `the first window never appeared: ${stderr}`);
      await sleep(100);
    }
    const second = spawn(hostBinary, [], { stdio: 'ignore' });
    const [code] = await once(second, 'exit');
    assert.equal(code, 0);
    assert.equal((await findWindows('Mirevo')).length, 1, 'still exactly one window');
    assert.equal(first.exitCode, null, 'the first host keeps running');
  } finally {
    first.kill('SIGTERM');
  }
  const [code] = await exited;
  assert.equal(code, 0, stderr);
});

test('a web process that dies is started again with the page, and not again within a minute', async () => {
  const host = spawn(hostBinary, [], { stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, G_MESSAGES_DEBUG: 'mirevo' } });
  let stderr = '';
  host.stderr.on('data', (d) => (stderr += d));
  const exited = once(host, 'exit');
  const until = async (check, what) => {
    for (let i = 0; i < 200; i++) {
      const value = await check();
      if (value) return value;
      await sleep(100);
    }
    assert.fail(`${what}; the host said:\n${stderr}`);
  };
  try {
    await until(() => stderr.includes('load finished'), 'the first page');
    const first = await until(() => webProcessOf(host.pid), 'a web process');
    process.kill(first, 'SIGKILL');
    await until(() => /the web process crashed[\s\S]*loading the page again[\s\S]*load finished/.test(stderr), 'the page loaded again');
    const second = await until(async () => {
      const pid = webProcessOf(host.pid);
      return pid !== first && pid;
    }, 'a new web process');
    process.kill(second, 'SIGKILL');
    await until(() => stderr.includes('the web process died again within a minute; the page is not loaded again'), 'the second death told');
    assert.equal(stderr.match(/loading the page again/g).length, 1, stderr);
  } finally {
    host.kill('SIGTERM');
  }
  await exited;
});

test('fatal start-up failures exit 101 with one line on standard error', async () => {
  const run = async (args, env) => {
    const child = spawn(hostBinary, args, { stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, ...env } });
    let stderr = '';
    child.stderr.on('data', (d) => (stderr += d));
    const [code] = await once(child, 'exit');
    return { code, stderr: stderr.trim() };
  };
  const badArg = await run(['--bogus'], {});
  assert.equal(badArg.code, 101);
  assert.equal(badArg.stderr, 'the generated application context failed during creation: unknown argument: --bogus');

  // A cache folder that cannot be created: its parent is a file.
  const blocker = join(process.env.MIREVO_SCRATCH, 'not-a-folder');
  writeFileSync(blocker, '');
  const noCache = await run([], { XDG_CACHE_HOME: blocker });
  assert.equal(noCache.code, 101);
  assert.match(noCache.stderr, /^[^\n]*http[^\n]*$/);
});

for (const [mode, what] of [
  ['composited', 'blur what lies behind them'],
  ['painted', 'cover what lies behind them with a fill that reads as glass'],
]) {
  test(`glass panels ${what} when the host draws ${mode}`, async () => {
    // The suite's session turns WebKit's compositing renderer off; this host runs as a user's would.
    const host = await HostSession.start({ env: { WEBKIT_DISABLE_DMABUF_RENDERER: '0', MIREVO_RENDER_MODE: mode } });
    try {
      const win = await waitForWindow(host);
      await waitForReady(host);
      // Black and white stripes 4px wide behind everything, and the box of the first panel.
      const box = await host.execute(`
        const stripes = document.createElement('div');
        stripes.style.cssText = 'position:fixed;inset:0;z-index:-2;background:repeating-linear-gradient(90deg,#000 0 4px,#fff 4px 8px)';
        document.body.append(stripes);
        const b = document.querySelector('.glass').getBoundingClientRect();
        return { left: Math.round(b.left), top: Math.round(b.top), width: Math.round(b.width) };`);
      const menuBar = (await windowSize(win)).height - 700;
      // One line just inside the panel's top border, clear of its text, and the same line's
      // width just above the panel.
      const line = (y) => ({ x: box.left + 24, y: menuBar + y, width: box.width - 48, height: 1 });
      let inside;
      let outside;
      await host.waitFor(async () => {
        outside = await greyRange(win, line(box.top - 6));
        inside = await greyRange(win, line(box.top + 4));
        return outside.max - outside.min > 0.6;
      }, 'the stripes on screen');
      assert.ok(inside.max - inside.min < 0.12, `stripes behind the panel are smoothed out: grey ${inside.min} to ${inside.max}`);
    } finally {
      await host.close();
    }
  });
}
