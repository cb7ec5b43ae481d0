// Bridge round trips in the real host window (test build under WebDriver): "plugin:store|get"
// sequentially (median, p99) and 10,000 calls in flight, beside a bare round trip through
// the same WebKit build and scheme that does no command work (a small asset fetch).
//   node bench/invoke.mjs   (inside scripts/with-session)
import { HostSession } from '../e2e/lib/webdriver.mjs';

const SEQUENTIAL = 1000;
const IN_FLIGHT = 10000;

const host = await HostSession.start();
try {
  await host.waitFor(() => host.execute('return document.readyState === "complete";'), 'the page');
  const figures = await host.execute(`
    const bridge = window.__MIREVO__;
    const rid = await bridge.invoke('plugin:store|load', { path: 'bench-invoke.json' });
    await bridge.invoke('plugin:store|set', { rid, key: 'k', value: { n: 1 } });
    const stats = (xs) => {
      xs.sort((a, b) => a - b);
      return { median: xs[xs.length >> 1], p99: xs[Math.floor(xs.length * 0.99)] };
    };
    async function sequential(call) {
      const times = [];
      for (let i = 0; i < ${SEQUENTIAL}; i++) {
        const t = performance.now();
        await call();
        times.push(performance.now() - t);
      }
      return stats(times);
    }
    async function inFlight(call) {
      const t = performance.now();
      await Promise.all(Array.from({ length: ${IN_FLIGHT} }, call));
      return performance.now() - t;
    }
    const invoke = () => bridge.invoke('plugin:store|get', { rid, key: 'k' });
    const bare = () => fetch('/manifest.json', { cache: 'no-store' }).then((r) => r.text());
    return {
      invoke: await sequential(invoke), bare: await sequential(bare),
      invokeFlight: await inFlight(invoke), bareFlight: await inFlight(bare),
    };`);
  const f = figures;
  const ms = (x) => x.toFixed(3).padStart(9);
  console.log('Bridge round trip in the host window (ms)');
  console.log(`  ${'scenario'.padEnd(34)}${'median'.padStart(9)}${'p99'.padStart(9)}  ${IN_FLIGHT} in flight (total)`);
  console.log(`  ${'invoke plugin:store|get'.padEnd(34)}${ms(f.invoke.median)}${ms(f.invoke.p99)}  ${f.invokeFlight.toFixed(0)}`);
  console.log(`  ${'bare scheme round trip (asset)'.padEnd(34)}${ms(f.bare.median)}${ms(f.bare.p99)}  ${f.bareFlight.toFixed(0)}`);
  console.log(
    `  ratio invoke/bare: median ${(f.invoke.median / f.bare.median).toFixed(2)}, p99 ${(f.invoke.p99 / f.bare.p99).toFixed(2)}, in flight ${(f.invokeFlight / f.bareFlight).toFixed(2)}`,
  );
} finally {
  await host.close();
}
