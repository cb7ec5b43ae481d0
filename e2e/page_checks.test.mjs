// The page checks in the real window: every page state of web/e2e/fixtures/pageStates.mjs in
// the host's own WebKitGTK view, judged by the same in-page script the Chromium run injects
// (web/e2e/fixtures/inPageChecks.js): text contrast (blended backgrounds, axe-core's rule, and
// the controls WebKit draws from its theme judged on the screenshot), text drawn over text or
// cut off, and, painted, the window compared with its reference picture in e2e/baselines/.
//
// A difference writes the reference, the new picture and their difference under
// test-output/page-checks/ (the path is printed). MIREVO_UPDATE_BASELINES=1 writes the new
// pictures as the references instead; review them and commit them with the change.
//
// PAGE_CHECKS_GLASS picks one glass mode for a quicker run.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import { baselineName, FIXED_NOW, NO_ROWS, PAGE_STATES, settingsFor, trackerRows } from '../web/e2e/fixtures/pageStates.mjs';
import { startAiService } from '../web/e2e/mocks/ai-service.mjs';
import { startSearchService } from '../web/e2e/mocks/search-service.mjs';
import { waitForReady } from './lib/page.mjs';
import { HostSession } from './lib/webdriver.mjs';
import { closeHost, waitForWindow } from './lib/x11.mjs';

const run = promisify(execFile);
const repo = fileURLToPath(new URL('..', import.meta.url));
const CHECKS = readFileSync(join(repo, 'web/e2e/fixtures/inPageChecks.js'), 'utf8');
const AXE = readFileSync(join(repo, 'web/node_modules/axe-core/axe.min.js'), 'utf8');
const BASELINES = join(repo, 'e2e/baselines');
const OUTPUT = join(repo, 'test-output/page-checks');
const UPDATE = process.env.MIREVO_UPDATE_BASELINES === '1';
const WIDTH = 900;
const HEIGHT = 700;
// Pixels may differ by this much in any channel (anti-aliasing), and this share of the
// picture may differ beyond it, before two pictures count as different.
const FUZZ = '6%';
const MAX_CHANGED = 0.002;
// Lines whose text differs from run to run (the session's data folder, what earlier states
// backed up): painted over in both pictures before they are compared.
const VARYING = '.settings-data-folder, .settings-data-backup';

let ai;
let search;
before(async () => {
  ai = await startAiService({ port: 18432, host: '127.0.0.1' });
  search = await startSearchService({ port: 18431, host: '127.0.0.1' });
  rmSync(OUTPUT, { recursive: true, force: true });
  const dataDir = join(process.env.XDG_DATA_HOME, 'app.mirevo.tracker');
  mkdirSync(dataDir, { recursive: true });
  writeFileSync(join(dataDir, 'lc-data.json'), JSON.stringify({ 'lc-settings': { geminiApiKey: '', motion: 'reduced' } }));
});
after(async () => {
  await ai?.close();
  await search?.close();
});

/** Sizes the window so that the web view shows WIDTH x HEIGHT CSS pixels. */
async function sizeViewport(host) {
  for (let i = 0; i < 5; i++) {
    const [w, h] = await host.execute('return [innerWidth, innerHeight];');
    if (w === WIDTH && h === HEIGHT) return;
    const rect = await host.cmd('GET', '/window/rect');
    await host.cmd('POST', '/window/rect', { width: rect.width + WIDTH - w, height: rect.height + HEIGHT - h });
    await new Promise((r) => setTimeout(r, 300));
  }
  assert.deepEqual(await host.execute('return [innerWidth, innerHeight];'), [WIDTH, HEIGHT]);
}

/** The checks, axe-core and the fixed clock in the current document. */
async function inject(host) {
  await host.execute(`${CHECKS}\n${AXE}\n__pageChecks.fixClock(${FIXED_NOW}); __pageChecks.quietLook(); return true;`);
}

/**
 * Moves to `path` and waits until the old page has been replaced. A move into another frame
 * loads a new document: the checks go in again and the page is drawn again on their clock.
 */
async function visit(host, path) {
  await moveTo(host, path);
  if (await host.execute('return typeof __pageChecks === "undefined";')) {
    await inject(host);
    await moveTo(host, path === '/leetcode/tracker/' ? '/leetcode/tracker/settings/' : '/leetcode/tracker/');
    await moveTo(host, path);
  }
}

async function moveTo(host, path) {
  const here = await host.execute('return location.pathname + location.search;');
  if (here === path) await moveTo(host, path === '/leetcode/tracker/' ? '/leetcode/tracker/settings/' : '/leetcode/tracker/');
  await host.execute(`
    // The page's own element, inside the frame that stays.
    (document.querySelector('.tracker-body') ?? document.querySelector('main'))?.firstElementChild?.setAttribute('data-left', '');
    const a = document.createElement('a');
    a.href = ${JSON.stringify(path)};
    document.body.appendChild(a);
    a.click();
    a.remove();`);
  await host.waitFor(
    () => host.execute(`return location.pathname + location.search === ${JSON.stringify(path)}
      && !document.querySelector('[data-left]') && !!(document.querySelector('.tracker-body') ?? document.querySelector('main'))?.firstElementChild;`),
    `the page ${path}`,
  );
}

const pageRun = (host, steps) => host.execute(`await __pageChecks.run(${JSON.stringify(steps)}); await __pageChecks.settle(); return true;`);

async function seed(host, rows, scheme) {
  const values = { ...(rows ? trackerRows() : NO_ROWS), 'lc-settings': settingsFor(scheme) };
  await host.execute(`await __pageChecks.seed(${JSON.stringify(values)}); return true;`);
}

/** The panel scheme and still motion, chosen the way a user does, in Settings. */
async function chooseLook(host, scheme) {
  await visit(host, '/leetcode/tracker/settings/');
  await pageRun(host, [
    ['click', '[role="radiogroup"][aria-label="Motion"] [role="radio"]', 'Reduced'],
    ['click', '[role="radiogroup"][aria-label="Panels"] [role="radio"]', scheme === 'dark' ? 'Dark' : 'Light'],
  ]);
  await host.waitFor(
    () => host.execute(`return document.documentElement.classList.contains('dark') === ${scheme === 'dark'} && document.documentElement.dataset.motion === 'reduced';`),
    `the ${scheme} panels`,
  );
}

async function screenshot(host) {
  await host.execute('__pageChecks.keepPainting(); return true;');
  try {
    return await host.cmd('GET', '/screenshot');
  } finally {
    await host.execute('__pageChecks.stopPainting(); return true;');
  }
}

/**
 * Compares a painted state with its reference; answers a problem, or null. A state without a
 * reference yet is no failure: its picture is kept under test-output/ and named through
 * `note`, for a person to look at and commit with MIREVO_UPDATE_BASELINES=1.
 */
async function compareWithBaseline(name, png, masks, note) {
  const reference = join(BASELINES, name);
  const bytes = Buffer.from(png, 'base64');
  if (UPDATE) {
    mkdirSync(BASELINES, { recursive: true });
    writeFileSync(reference, bytes);
    return null;
  }
  const folder = join(OUTPUT, name.replace(/\.png$/, ''));
  const keep = () => {
    mkdirSync(folder, { recursive: true });
    writeFileSync(join(folder, 'actual.png'), bytes);
    if (existsSync(reference)) writeFileSync(join(folder, 'expected.png'), readFileSync(reference));
  };
  if (!existsSync(reference)) {
    keep();
    note(`no reference picture ${reference} yet; the window's is in ${folder}`);
    return null;
  }
  keep();
  const [expected, actual] = ['expected.png', 'actual.png'].map((file) => join(folder, file));
  if (masks.length) {
    const draw = masks.flatMap(([x0, y0, x1, y1]) => ['-draw', `rectangle ${x0},${y0} ${x1},${y1}`]);
    await run('mogrify', ['-fill', '#808080', ...draw, expected, actual]);
  }
  let changed;
  try {
    await run('compare', ['-metric', 'AE', '-fuzz', FUZZ, expected, actual, join(folder, 'diff.png')]);
    changed = 0;
  } catch (e) {
    // compare exits 1 when the pictures differ and prints the count on standard error.
    changed = Number(String(e.stderr).trim().split(/\s+/)[0]);
    if (e.code !== 1 || !Number.isFinite(changed)) return `compare failed: ${e.stderr || e.message}`;
  }
  const share = changed / (WIDTH * HEIGHT);
  if (share <= MAX_CHANGED) {
    rmSync(folder, { recursive: true, force: true });
    return null;
  }
  return `${changed} pixels (${(share * 100).toFixed(2)} %) differ from the reference; see ${folder}`;
}

/** The on-screen boxes of the lines that differ from run to run, as [x0, y0, x1, y1], whole lines wide. */
const varyingLines = (host) =>
  host.execute(`return [...document.querySelectorAll(${JSON.stringify(VARYING)})].flatMap((el) => {
    const r = (el.closest('p, li') ?? el).getBoundingClientRect();
    if (r.bottom <= 0 || r.top >= innerHeight) return [];
    return [[r.left, r.top, r.right, r.bottom].map((v) => Math.round(v * devicePixelRatio))];
  });`);

async function checkState(t, host, state, scheme, glass) {
  search.behave(state.search ?? {});
  await visit(host, state.path);
  await pageRun(host, state.steps);
  try {
    const blended = await host.execute('return __pageChecks.contrast();');
    const axe = await host.execute(`
      const result = await axe.run(document, { runOnly: { type: 'rule', values: ['color-contrast'] } });
      return result.violations.flatMap((v) => v.nodes.map((n) => n.target.join(' ') + ': ' + n.failureSummary.split('\\n').at(-1).trim()));`);
    const items = await host.execute('return __pageChecks.engineDrawn();');
    const png = await screenshot(host);
    const drawn = items.length ? await host.execute('return __pageChecks.judgeShot(arguments[0], arguments[1]);', [png, items]) : [];
    const { overlapping, clipped } = await host.execute('return __pageChecks.overlaps();');
    const picture = glass === 'painted' ? await compareWithBaseline(baselineName(state, scheme), png, await varyingLines(host), (text) => t.diagnostic(text)) : null;
    const found = { blended, axe, drawn, overlapping, clipped, picture };
    assert.deepEqual(found, { blended: [], axe: [], drawn: [], overlapping: [], clipped: [], picture: null });
  } finally {
    if (state.leave.length) await pageRun(host, state.leave);
  }
}

for (const glass of (process.env.PAGE_CHECKS_GLASS ?? 'painted composited').split(' '))
  test(`every page state in the real window, ${glass}: contrast, overlaps${glass === 'painted' ? ', reference pictures' : ''}`, { timeout: 600_000 }, async (t) => {
    const env = glass === 'composited' ? { MIREVO_RENDER_MODE: 'composited' } : {};
    const host = await HostSession.start({ env });
    try {
      await waitForWindow(host);
      await waitForReady(host);
      await sizeViewport(host);
      // A script cut off by a new document never answers: fail in seconds, not minutes.
      await host.cmd('POST', '/timeouts', { script: 30_000 });
      await inject(host);
      assert.equal(await host.execute('return typeof axe.run;'), 'function');
      assert.equal(await host.execute('return document.documentElement.dataset.glass;'), glass);
      for (const scheme of ['light', 'dark']) {
        let rows = null;
        await chooseLook(host, scheme);
        for (const state of PAGE_STATES) {
          if (state.rows !== rows) {
            await seed(host, state.rows, scheme);
            rows = state.rows;
          }
          await t.test(`${scheme} panels, ${state.name}`, (st) => checkState(st, host, state, scheme, glass));
        }
      }
    } finally {
      await closeHost(host);
    }
    if (glass === 'painted' && !UPDATE && existsSync(OUTPUT) && readdirSync(OUTPUT).length) console.log(`page checks: pictures that differ are in ${OUTPUT}`);
  });
