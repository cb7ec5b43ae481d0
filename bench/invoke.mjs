// Bridge round trips in the real host window (test build under WebDriver): "plugin:store|get"
// sequentially (median, p99) and 10,000 calls in flight, beside a bare round trip through
// the same WebKit build and scheme that does no command work (a small asset fetch).
//   node bench/invoke.mjs [--label TEXT]   (inside scripts/with-session)
// --profile: the host's start-up trace switched on (G_MESSAGES_DEBUG=mirevo) and a few hundred
// sequential calls of each kind, split by the host's own marks into where the time goes.
// MIREVO_HOST_BINARY picks another build of the test host.
import { HostSession, hostBinary } from '../e2e/lib/webdriver.mjs';

const argv = process.argv.slice(2);
const profile = argv.includes('--profile');
const label = argv.includes('--label') ? argv[argv.indexOf('--label') + 1] : '';
const SEQUENTIAL = profile ? 300 : 3000;
const IN_FLIGHT = 10000;
// The page's clock ticks in whole ms: a block's mean is exact to 1 / BLOCK ms.
const BLOCK = profile ? 20 : 100;

const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];

const host = await HostSession.start(profile ? { env: { G_MESSAGES_DEBUG: 'mirevo' } } : {});
try {
  await host.waitFor(() => host.execute('return document.readyState === "complete";'), 'the page');
  const setup = `
    const bridge = window.__MIREVO__;
    const rid = await bridge.invoke('plugin:store|load', { path: 'bench-invoke.json' });
    await bridge.invoke('plugin:store|set', { rid, key: 'k', value: { n: 1 } });
    const invoke = () => bridge.invoke('plugin:store|get', { rid, key: 'k' });
    const bare = () => fetch('/manifest.json', { cache: 'no-store' }).then((r) => r.text());
    // The page's clock ticks in whole milliseconds here, near one round trip: each call's
    // time gives the tail, and the mean of each block of ${BLOCK} calls in a row the middle.
    async function sequential(call) {
      const times = [];
      const blocks = [];
      for (let i = 0; i < ${SEQUENTIAL} / ${BLOCK}; i++) {
        const start = performance.now();
        for (let j = 0; j < ${BLOCK}; j++) {
          const t = performance.now();
          await call();
          times.push(performance.now() - t);
        }
        blocks.push((performance.now() - start) / ${BLOCK});
      }
      return { times, blocks };
    }
    async function inFlight(call) {
      const t = performance.now();
      await Promise.all(Array.from({ length: ${IN_FLIGHT} }, call));
      return performance.now() - t;
    }`;
  if (profile) {
    await sleep(3000); // the dashboard's own calls at start are over
    const before = host.logs.join('').length;
    const page = await host.execute(`${setup}
      await sequential(invoke); await sequential(bare);
      return { invoke: (await sequential(invoke)).blocks, bare: (await sequential(bare)).blocks };`);
    await sleep(500);
    printProfile(page, host.logs.join('').slice(before));
  } else {
    const f = await host.execute(`${setup}
      const stats = ({ times, blocks }) => {
        times.sort((a, b) => a - b);
        blocks.sort((a, b) => a - b);
        return { median: blocks[blocks.length >> 1], p99: times[Math.floor(times.length * 0.99)] };
      };
      return {
        invoke: stats(await sequential(invoke)), bare: stats(await sequential(bare)),
        invokeFlight: await inFlight(invoke), bareFlight: await inFlight(bare),
      };`);
    const ms = (x) => x.toFixed(3).padStart(9);
    console.log(`Bridge round trip in the host window (ms)${label ? ` — ${label}` : ''}`);
    console.log(`  median: of the means of blocks of ${BLOCK} calls in a row; p99: of single calls (the page's clock ticks in ms)`);
    console.log(`  ${'scenario'.padEnd(34)}${'median'.padStart(9)}${'p99'.padStart(9)}  ${IN_FLIGHT} in flight (total)`);
    console.log(`  ${'invoke plugin:store|get'.padEnd(34)}${ms(f.invoke.median)}${ms(f.invoke.p99)}  ${f.invokeFlight.toFixed(0)}`);
    console.log(`  ${'bare scheme round trip (asset)'.padEnd(34)}${ms(f.bare.median)}${ms(f.bare.p99)}  ${f.bareFlight.toFixed(0)}`);
    console.log(
      `  ratio invoke/bare: median ${(f.invoke.median / f.bare.median).toFixed(2)} (target at most 1.1), ` +
        `p99 ${(f.invoke.p99 / f.bare.p99).toFixed(2)} (at most 2), in flight ${(f.invokeFlight / f.bareFlight).toFixed(2)} (at most 1.1)`,
    );
  }
} finally {
  await host.close();
}

function sleep(ms) {
  return new Promise((r) => setTimeout(r, ms));
}

// The host's marks of each sequential call, in order: asked, (body read, at a worker,)
// answered. The last run of each kind is the measured one.
function printProfile(page, text) {
  const marks = [...text.matchAll(/\[mirevo TRACE\] ([\d.]+) ms (.*)/g)].map((m) => [Number(m[1]), m[2].trim()]);
  const spans = { invoke: [], bare: [] };
  let open = null;
  for (const [at, what] of marks) {
    if (what.endsWith(' asked')) {
      const kind = what.includes('store%7Cget') ? 'invoke' : what.includes('manifest.json') ? 'bare' : null;
      open = kind ? { kind, asked: at } : null;
    } else if (open && what === 'call body read') {
      open.read = at;
    } else if (open && what === 'call at a worker') {
      open.worker = at;
    } else if (open && what.endsWith(' answered')) {
      spans[open.kind].push({ ...open, answered: at });
      open = null;
    }
  }
  const lastRun = (xs) => xs.slice(-SEQUENTIAL);
  const inv = lastRun(spans.invoke);
  const bare = lastRun(spans.bare);
  const row = (name, value) => console.log(`  ${name.padEnd(56)}${value.toFixed(3).padStart(8)}`);
  console.log(`Bridge profile (median ms of ${SEQUENTIAL} sequential calls; host: ${hostBinary})`);
  row(`invoke: page round trip (median of means of ${BLOCK} in a row)`, median(page.invoke));
  row('  host: asked -> body read (main thread)', median(inv.map((s) => s.read - s.asked)));
  row('  host: body read -> at a worker', median(inv.map((s) => s.worker - s.read)));
  row('  host: at a worker -> answered (parse, check, store, print)', median(inv.map((s) => s.answered - s.worker)));
  row('  host: asked -> answered', median(inv.map((s) => s.answered - s.asked)));
  row('  outside the host (WebKit, page script, hand-back to main)', median(page.invoke) - median(inv.map((s) => s.answered - s.asked)));
  row('  host clock: asked -> next call asked (one round trip)', median(cycles(inv)));
  row('  host clock: answered -> next call asked (outside the host)', median(gaps(inv)));
  row(`bare: page round trip (median of means of ${BLOCK} in a row)`, median(page.bare));
  row('  host: asked -> answered', median(bare.map((s) => s.answered - s.asked)));
  row('  outside the host', median(page.bare) - median(bare.map((s) => s.answered - s.asked)));
  row('  host clock: asked -> next call asked (one round trip)', median(cycles(bare)));
  row('  host clock: answered -> next call asked (outside the host)', median(gaps(bare)));
}

// The page's clock is coarse; the host's marks are not. For calls made one after another,
// the time from one call's mark to the next call's "asked" is a round trip at the host's
// resolution (each carries the cost of the host's own trace lines).
function cycles(spans) {
  return spans.slice(1).map((s, i) => s.asked - spans[i].asked);
}
function gaps(spans) {
  return spans.slice(1).map((s, i) => s.asked - spans[i].answered);
}
