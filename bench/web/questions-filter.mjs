// Questions list under load: the time from a keystroke in the filter field to the painted
// list, with 3,500 custom questions tracked, beside the same typing over the catalogue alone.
//   node bench/web/questions-filter.mjs [--dir web/dist-test] [--rounds 3]
// Runs Debian's Chromium headless (software painting, as the browser tests do) against the
// export served on 127.0.0.1. Prints figures; it passes or fails nothing.
import { parseRoundsArgs, seededPage, withChromium } from '../lib/chromium.mjs';
import { quantiles } from '../lib/stats.mjs';

const CUSTOM_COUNT = 3500;
// Narrowing letter by letter, then widening again back to the whole list.
const TYPED = 'binary tree';

/** Custom questions shaped like search results: varied titles, topics and categories. */
function customQuestions(count) {
  const words = ['Binary', 'Tree', 'Array', 'Sum', 'Path', 'Graph', 'String', 'Maximum', 'Minimum', 'Count', 'Valid',
    'Subarray', 'Matrix', 'Number', 'Palindrome', 'Interval', 'Stack', 'Queue', 'Node', 'Distance', 'Window', 'Prefix'];
  const topics = ['Array', 'Hash Table', 'String', 'Math', 'Dynamic Programming', 'Sorting', 'Greedy', 'Depth-First Search',
    'Binary Search', 'Tree', 'Breadth-First Search', 'Matrix', 'Two Pointers', 'Bit Manipulation', 'Heap (Priority Queue)'];
  const difficulties = ['Easy', 'Medium', 'Hard'];
  const list = [];
  for (let i = 0; i < count; i++) {
    const id = 3000 + i;
    const title = [0, 1, 2, 3].map((k) => words[(i * (k + 3) + k * 7) % words.length]).join(' ') + ` ${i}`;
    const picked = [0, 1, 2].slice(0, 1 + (i % 3)).map((k) => topics[(i + k * 5) % topics.length]);
    list.push({
      id,
      title,
      slug: title.toLowerCase().replaceAll(' ', '-'),
      difficulty: difficulties[i % 3],
      topics: i % 17 === 0 ? [] : picked,
      category: i % 17 === 0 ? 'General' : picked[0],
    });
  }
  return list;
}

// In the page: stamp each key press when it is dispatched and resolve once the frame that
// shows its update has been painted (the task right after the next animation frame).
function installProbe() {
  const probe = { pending: null };
  document.addEventListener(
    'keydown',
    (event) => {
      const start = event.timeStamp;
      probe.pending = window.__afterNextPaint().then((t) => t - start);
    },
    true,
  );
  window.__filterProbe = probe;
}

async function measure(page, count) {
  const field = page.getByPlaceholder('Filter your questions...');
  await field.click();
  const samples = [];
  const keys = [...TYPED, ...Array(TYPED.length).fill('Backspace')];
  for (const key of keys) {
    await page.keyboard.press(key === ' ' ? 'Space' : key);
    samples.push(await page.evaluate(() => window.__filterProbe.pending));
  }
  // The list must be whole again, or the figures measured something else.
  await page.locator('.page-subtitle').getByText(`${count} of ${count} questions`).waitFor();
  return samples;
}

async function scenario(browser, baseUrl, name, custom, rounds) {
  const count = 149 + custom.length;
  const page = await seededPage(browser, baseUrl, { 'lc-custom-questions': JSON.stringify(custom) });
  await page.addInitScript(installProbe);
  const loadStart = Date.now();
  await page.goto(`${baseUrl}/leetcode/tracker/questions/`);
  await page.locator('.page-subtitle').getByText(`${count} of ${count} questions`).waitFor({ timeout: 120_000 });
  const loadMs = Date.now() - loadStart;
  const rows = await page.locator('a.question-row').count();
  // Main-thread work per key from the browser's own counters: less swayed by other load on
  // the machine than the wall-clock figure.
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const before = await mainThreadSeconds(cdp);
  let samples = [];
  for (let r = 0; r < rounds; r++) samples = samples.concat(await measure(page, count));
  const workMs = ((await mainThreadSeconds(cdp)) - before) * 1000 / samples.length;
  await page.close();
  return { name, count, rows, loadMs, samples, workMs };
}

async function mainThreadSeconds(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  const value = (name) => metrics.find((m) => m.name === name)?.value ?? 0;
  return value('ScriptDuration') + value('RecalcStyleDuration') + value('LayoutDuration');
}

const options = parseRoundsArgs(process.argv.slice(2), { rounds: 3 });
await withChromium(options.dir, async (browser, baseUrl) => {
  const results = [
    await scenario(browser, baseUrl, 'catalogue only', [], options.rounds),
    await scenario(browser, baseUrl, `+${CUSTOM_COUNT} custom`, customQuestions(CUSTOM_COUNT), options.rounds),
  ];
  console.log(`questions list filter, keystroke to painted list (ms), ${TYPED.length * 2} keys x ${options.rounds} rounds`);
  console.log('scenario          tracked  rows in DOM  load(ms)  median    p95     max  script+style+layout/key');
  for (const r of results) {
    const s = quantiles(r.samples);
    console.log(
      `${r.name.padEnd(16)}  ${String(r.count).padStart(7)}  ${String(r.rows).padStart(11)}  ${String(r.loadMs).padStart(8)}` +
        `  ${s.median.toFixed(1).padStart(6)}  ${s.p95.toFixed(1).padStart(6)}  ${s.max.toFixed(1).padStart(6)}` +
        `  ${r.workMs.toFixed(1).padStart(23)}`,
    );
  }
});
