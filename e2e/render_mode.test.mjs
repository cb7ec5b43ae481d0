// How the host draws its window: on a machine without a GPU (this one, and CI) it paints
// without compositing; MIREVO_RENDER_MODE=composited forces compositing. Either way the
// dashboard paints and its glass panels show the light fill on screen.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { promisify } from 'node:util';

import { waitForReady } from './lib/page.mjs';
import { sweepPointer } from './lib/pointer.mjs';
import { webProcessOf } from './lib/processes.mjs';
import { HostSession } from './lib/webdriver.mjs';
import { closeHost, waitForWindow } from './lib/x11.mjs';

const run = promisify(execFile);

/** Mean colour (0 to 1 per channel) and spread of a rectangle of a PNG picture. */
async function meanColour(png, { x, y, width, height }) {
  const child = run('convert', [
    'png:-', '-crop', `${width}x${height}+${x}+${y}`, '+repage',
    '-format', '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b] %[fx:standard_deviation]', 'info:',
  ]);
  child.child.stdin.end(png);
  const { stdout } = await child;
  const [r, g, b, spread] = stdout.trim().split(/\s+/).map(Number);
  return { r, g, b, spread };
}

// The X window's own pixels are not updated from WebKit's DMA-BUF renderer under Xvfb, so
// the picture is the web view's as WebKit draws it, taken through the driver.
async function screenColour(host, box) {
  return meanColour(Buffer.from(await host.cmd('GET', '/screenshot'), 'base64'), box);
}

/** A strip along the top of the first counter panel, inside its padding, in window pixels. */
async function panelStrip(host) {
  return host.execute(`
    await document.fonts.ready;
    const panel = document.querySelector('.glass');
    const box = panel.getBoundingClientRect();
    const fill = getComputedStyle(panel).backgroundColor.match(/[\\d.]+/g).map(Number);
    const alpha = fill.length > 3 ? fill[3] : 1;
    const page = [13, 13, 26];
    // The panel's fill over the page's background: what the screen should show there.
    const expected = page.map((p, i) => (fill[i] * alpha + p * (1 - alpha)) / 255);
    return {
      strip: { x: Math.round(box.left) + 6, y: Math.round(box.top) + 3, width: Math.round(box.width) - 12, height: 6 },
      expected,
      glass: document.documentElement.dataset.glass,
    };`);
}

/** The GL driver's libraries mapped into a process. */
function glLibraries(pid) {
  const maps = readFileSync(`/proc/${pid}/maps`, 'utf8');
  return [...new Set(maps.match(/\S*(\/dri\/\S+_dri\.so|libLLVM\S*)/g) ?? [])];
}

async function showDashboard(env) {
  const host = await HostSession.start({ env });
  const id = await waitForWindow(host);
  await waitForReady(host);
  return { host, id };
}

function modeLines(host) {
  return host.logs.join('').split('\n').filter((line) => line.includes('rendering mode:'));
}

async function checkPanelFill(host, glass) {
  assert.equal((await panelStrip(host)).glass, glass);
  let panel;
  let last;
  // Let the window draw what the page just laid out; the strip is found again each time, as
  // what arrives after the first paint may move the panel.
  await host.waitFor(async () => {
    panel = await panelStrip(host);
    const shown = await screenColour(host, panel.strip);
    const off = Math.max(...['r', 'g', 'b'].map((c, i) => Math.abs(shown[c] - panel.expected[i])));
    last = shown;
    return off < 0.06 && shown.spread < 0.05 ? shown : false;
  }, 'the panel fill on screen').catch((e) => {
    throw new Error(`${e.message}; expected ${panel?.expected.map((v) => v.toFixed(2))} in ${JSON.stringify(panel?.strip)}, the screen showed ${JSON.stringify(last)}`);
  });
}

test('without a GPU the host paints without compositing, says so once, and fills the glass opaquely', async () => {
  const { host } = await showDashboard({ MIREVO_RENDER_MODE: '' });
  try {
    const lines = modeLines(host);
    assert.equal(lines.length, 1, lines.join('\n'));
    // A machine without a GPU device is known without asking GL; one with a device may still
    // offer only a software renderer.
    assert.match(lines[0], /rendering mode: painted \((no GPU device|software GL: (llvmpipe|softpipe))/);
    await checkPanelFill(host, 'painted');
    if (lines[0].includes('no GPU device')) {
      // Painted, the host itself never draws with GL, so the driver (and LLVM with it) stays
      // out of it; the web process cannot run without EGL and still has its driver.
      const web = webProcessOf(host.hostPid);
      assert.ok(web, 'the host has a web process');
      assert.deepEqual(glLibraries(host.hostPid), []);
      assert.ok(glLibraries(web).length > 0, 'the web process loaded its GL driver');
    }
  } finally {
    await closeHost(host);
  }
});

/** Sweeps the X pointer across the window for three seconds; answers how many trail strips the page made meanwhile. */
async function sweepTrail(host, id) {
  await host.execute(`
    window.__strips = 0;
    new MutationObserver((changes) => {
      for (const c of changes) window.__strips += [...c.addedNodes].filter((n) => n.classList?.contains('trail-canvas')).length;
    }).observe(document.querySelector('.trail-layer'), { childList: true });`);
  await run('xdotool', ['windowfocus', '--sync', id]);
  const [width, height] = await host.execute('return [innerWidth, innerHeight];');
  await sweepPointer(id, width, height, 3);
  return host.execute('return window.__strips;');
}

test('MIREVO_RENDER_MODE=composited forces compositing, also where the DMA-BUF renderer was turned off', async () => {
  const { host, id } = await showDashboard({ MIREVO_RENDER_MODE: 'composited', WEBKIT_DISABLE_DMABUF_RENDERER: '1' });
  try {
    const lines = modeLines(host);
    assert.equal(lines.length, 1, lines.join('\n'));
    assert.match(lines[0], /rendering mode: composited \(MIREVO_RENDER_MODE=composited; WEBKIT_DISABLE_DMABUF_RENDERER overridden\)/);
    await checkPanelFill(host, 'composited');
    // The sparkle trail over the blurred panels, composited, once took the web process down.
    assert.ok((await sweepTrail(host, id)) > 0, 'the sweep drew a trail');
    assert.equal(await host.execute('return document.querySelector("h1")?.textContent;'), 'Dashboard');
    assert.ok(!host.logs.join('').includes('web process'), host.hostLines());
  } finally {
    await closeHost(host);
  }
});

test('MIREVO_RENDER_MODE=painted forces painting; an unknown value is named and the machine decides', async () => {
  for (const [value, pattern] of [
    ['painted', /rendering mode: painted \(MIREVO_RENDER_MODE=painted\)/],
    ['gpu', /rendering mode: painted \((no GPU device|software GL: .*); MIREVO_RENDER_MODE=gpu ignored \(use composited or painted\)\)/],
  ]) {
    const { host } = await showDashboard({ MIREVO_RENDER_MODE: value });
    try {
      assert.match(modeLines(host).join('\n'), pattern);
      assert.equal(await host.execute('return document.documentElement.dataset.glass;'), 'painted');
    } finally {
      await closeHost(host);
    }
  }
});
