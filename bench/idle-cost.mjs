// What the app costs while nobody touches it: the share of one core used by the whole process
// tree (the host and its WebKit children) over a stretch with the dashboard shown, in the
// host's default mode with its window focused, with another window focused, and under reduced
// motion (the "Motion" setting "Reduced"); beside the same engine showing a static page, the
// floor. Then the interval between frames while the pointer moves over the dashboard, in the
// host's default mode; and the PSS of each process at rest, before the pointer moved and after
// its trail has faded. Each figure is the median of --runs; every run starts a fresh host
// with fresh data. Prints figures and the targets; it passes or fails nothing.
//   node bench/idle-cost.mjs --bare bench/out/bare_webview [--seconds 20] [--runs 3]
// Inside scripts/with-session. The host is the test build under WebDriver, as in host-frames.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { HostSession } from '../e2e/lib/webdriver.mjs';
import { clickText, goTo, waitForReady } from '../e2e/lib/page.mjs';
import { waitForWindow } from '../e2e/lib/x11.mjs';
import { focusAnotherWindow, focusWindow, pointerFrameStats, windowTitled } from './lib/hostWindow.mjs';
import { treeCpuShare, treePss } from './lib/processTree.mjs';
import { quantiles } from './lib/stats.mjs';

const SETTLE_MS = 2000;
const POINTER_SECONDS = 5;
const DASHBOARD = '/leetcode/tracker/';
const SCENARIOS = [
  ['host, default (window focused)', 2],
  ['host, another window focused', 1],
  ['host, reduced motion', 1],
  ['bare WebKitGTK, static page (floor)', null],
];

function parseArgs(argv) {
  const options = { bare: null, seconds: 20, runs: 3 };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--bare' && argv[i + 1]) options.bare = resolve(argv[++i]);
    else if (argv[i] === '--seconds' && argv[i + 1]) options.seconds = Number(argv[++i]);
    else if (argv[i] === '--runs' && argv[i + 1]) options.runs = Number(argv[++i]);
    else throw new Error(`unknown argument: ${argv[i]}`);
  }
  if (!options.bare) throw new Error('--bare names the bare WebKitGTK window program (bench/bare_webview.cpp, built)');
  if (!(options.seconds > 0)) throw new Error('--seconds takes a positive number');
  if (!Number.isInteger(options.runs) || options.runs < 1) throw new Error('--runs takes a positive whole number');
  return options;
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const loadAverage = () => Number(readFileSync('/proc/loadavg', 'utf8').split(' ')[0]);

/** The tree's share of a core over `seconds`, after the page has had time to settle. */
async function idleShare(root, seconds, loads) {
  await sleep(SETTLE_MS);
  loads.push(loadAverage());
  const share = await treeCpuShare(root, seconds);
  loads.push(loadAverage());
  return share;
}

async function expectFocus(host, focused) {
  const has = await host.execute('return document.hasFocus();');
  if (has !== focused) throw new Error(`the page ${focused ? 'lacks' : 'has'} the focus; the figures would mean nothing`);
}

/** One host, fresh data: default, pointer moving, unfocused, then reduced motion. */
async function hostRun(seconds, loads) {
  const data = mkdtempSync(join(tmpdir(), 'mirevo-idle-'));
  const env = { XDG_DATA_HOME: join(data, 'data'), XDG_CONFIG_HOME: join(data, 'config'), XDG_CACHE_HOME: join(data, 'cache') };
  const host = await HostSession.start({ env });
  try {
    const windowId = await waitForWindow(host);
    await waitForReady(host);
    await focusWindow(windowId);
    await expectFocus(host, true);
    const focused = await idleShare(host.hostPid, seconds, loads);
    const restingPss = treePss(host.hostPid);
    const pointer = await pointerFrameStats(host, windowId, POINTER_SECONDS);
    // Once the trail has faded, what the pointer's effects still hold.
    await sleep(SETTLE_MS);
    const afterPointerPss = treePss(host.hostPid);

    const closeOther = await focusAnotherWindow();
    let unfocused;
    try {
      await expectFocus(host, false);
      unfocused = await idleShare(host.hostPid, seconds, loads);
    } finally {
      closeOther();
    }
    await focusWindow(windowId);

    await goTo(host, '/leetcode/tracker/settings/');
    await clickText(host, 'button', 'Reduced');
    await goTo(host, DASHBOARD);
    const motion = await host.execute('return document.documentElement.dataset.motion;');
    if (motion !== 'reduced') throw new Error(`the dashboard shows motion "${motion}" after choosing Reduced`);
    await expectFocus(host, true);
    const reduced = await idleShare(host.hostPid, seconds, loads);
    return { focused, unfocused, reduced, pointer, restingPss, afterPointerPss };
  } finally {
    await host.close();
    rmSync(data, { recursive: true, force: true });
  }
}

/** The bare window on the static page, focused. */
async function floorRun(bare, seconds, loads) {
  const page = pathToFileURL(resolve(import.meta.dirname, 'idle-floor.html')).href;
  const child = spawn(bare, [page], { stdio: 'ignore' });
  try {
    await focusWindow(await windowTitled('bare-webview'));
    return await idleShare(child.pid, seconds, loads);
  } finally {
    child.kill('SIGTERM');
    await new Promise((done) => (child.exitCode !== null ? done() : child.once('exit', done)));
  }
}

const options = parseArgs(process.argv.slice(2));
const shares = SCENARIOS.map(() => []);
const pointer = [];
const pss = { resting: [], afterPointer: [] };
const loads = [];
for (let run = 0; run < options.runs; run++) {
  const r = await hostRun(options.seconds, loads);
  shares[0].push(r.focused);
  shares[1].push(r.unfocused);
  shares[2].push(r.reduced);
  shares[3].push(await floorRun(options.bare, options.seconds, loads));
  pointer.push(r.pointer);
  pss.resting.push(r.restingPss);
  pss.afterPointer.push(r.afterPointerPss);
}

const load = quantiles(loads);
console.log(
  `Idle cost with the dashboard shown and untouched: % of one core, whole process tree, ${options.seconds} s each, ` +
    `median of ${options.runs} runs (1-min load average while measuring: median ${load.median.toFixed(2)}, max ${load.max.toFixed(2)})`,
);
console.log(`  ${'scenario'.padEnd(38)}${'median'.padStart(8)}  ${'runs'.padEnd(22)}target`);
SCENARIOS.forEach(([name, target], i) => {
  const median = quantiles(shares[i]).median;
  const verdict = target === null ? '' : `<= ${target} %  ${median <= target ? 'met' : 'MISSED'}`;
  console.log(`  ${name.padEnd(38)}${median.toFixed(1).padStart(8)}  ${shares[i].map((s) => s.toFixed(1)).join(' ').padEnd(22)}${verdict}`);
});
const medians = quantiles(pointer.map((p) => p.median)).median;
const p95s = quantiles(pointer.map((p) => p.p95)).median;
const cpu = quantiles(pointer.map((p) => p.cpuPerFrame)).median;
console.log(`Pointer moving over the dashboard, host default mode, ${POINTER_SECONDS} s, median of ${options.runs} runs`);
console.log(`  frame interval median ${medians.toFixed(1)} ms, p95 ${p95s.toFixed(1)} ms; process tree CPU per frame ${cpu.toFixed(1)} ms`);
console.log(`  runs (median/p95/CPU per frame): ${pointer.map((p) => `${p.median.toFixed(1)}/${p.p95.toFixed(1)}/${p.cpuPerFrame.toFixed(1)}`).join('  ')}`);
console.log(`  target median <= 16.7 ms, p95 <= 25 ms  ${medians <= 16.7 && p95s <= 25 ? 'met' : 'MISSED'}`);

/** PSS in MiB by process name, median over the runs, and the tree's total. */
function pssLine(samples) {
  const names = [...new Set(samples.flat().map((p) => p.name))];
  const byName = names.map((name) => {
    const mib = quantiles(samples.map((run) => run.filter((p) => p.name === name).reduce((sum, p) => sum + p.kib, 0) / 1024)).median;
    return `${name} ${mib.toFixed(1)}`;
  });
  const total = quantiles(samples.map((run) => run.reduce((sum, p) => sum + p.kib, 0) / 1024)).median;
  return `${byName.join(', ')}; tree ${total.toFixed(1)} MiB`;
}
console.log(`PSS per process (MiB, median of ${options.runs} runs), dashboard shown and focused`);
console.log(`  at rest, before the pointer moved:       ${pssLine(pss.resting)}`);
console.log(`  at rest, ${SETTLE_MS / 1000} s after the pointer stopped: ${pssLine(pss.afterPointer)}`);
