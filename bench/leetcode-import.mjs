// "Import history..." of 1,000 solved problems in the real host window (test build under
// WebDriver), from the loopback stand-in of LeetCode's GraphQL service, with the pace of two
// requests a second lifted: the time from "Import history..." to the preview, from "Import
// N questions" to the store file written, and the page's peak memory (the WebKit web process's
// resident set, sampled) beside the same page before the import.
//   node bench/leetcode-import.mjs [--problems 1000]   (inside scripts/with-session)
// Prints figures; it passes or fails nothing.
import { mkdirSync, readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { goTo, reload, waitForReady } from '../e2e/lib/page.mjs';
import { HostSession } from '../e2e/lib/webdriver.mjs';
import { closeHost } from '../e2e/lib/x11.mjs';
import { solvedHistory, startLeetCodeHistory } from '../web/e2e/mocks/leetcode-history.mjs';

const argIndex = process.argv.indexOf('--problems');
const PROBLEMS = argIndex > 0 ? Number(process.argv[argIndex + 1]) : 1000;
const dataDir = join(process.env.XDG_DATA_HOME, 'app.mirevo.tracker');
const storeFile = join(dataDir, 'lc-data.json');

/** The resident set of each process below `root` whose name starts with `prefix`, in KiB. */
function residentKiB(root, prefix) {
  const table = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const status = readFileSync(`/proc/${name}/status`, 'utf8');
      const field = (key) => new RegExp(`^${key}:\\s*(.+)$`, 'm').exec(status)?.[1] ?? '';
      table.set(Number(name), { ppid: Number(field('PPid')), name: field('Name'), rss: parseInt(field('VmRSS'), 10) || 0 });
    } catch {
      // gone since the listing
    }
  }
  let total = 0;
  const queue = [root];
  while (queue.length) {
    const pid = queue.pop();
    for (const [child, entry] of table) {
      if (entry.ppid !== pid) continue;
      queue.push(child);
      if (entry.name.startsWith(prefix)) total += entry.rss;
    }
  }
  return total;
}

function sampler(root) {
  let peak = 0;
  const timer = setInterval(() => (peak = Math.max(peak, residentKiB(root, 'WebKitWebProces'))), 50);
  return {
    stop() {
      clearInterval(timer);
      return Math.max(peak, residentKiB(root, 'WebKitWebProces'));
    },
  };
}

const sectionButton = (label) =>
  `[...document.querySelectorAll('section.leetcode-account button')].find((b) => b.textContent.trim() === ${JSON.stringify(label)})`;

async function press(host, label, ms) {
  await host.waitFor(() => host.execute(`const b = ${sectionButton(label)}; return !!b && !b.disabled;`), `"${label}"`, ms);
  await host.execute(`${sectionButton(label)}.click();`);
}

mkdirSync(dataDir, { recursive: true });
const now = Date.now();
writeFileSync(
  storeFile,
  JSON.stringify({
    'lc-settings': { geminiApiKey: '' },
    'lc-solve-inbox': { username: 'signed-in account', items: [], seen: [], lastCheckAt: now, lastAttemptAt: now, failures: 0, lastError: null },
  }),
);
const service = await startLeetCodeHistory({ port: 18433 });
service.setHistory(solvedHistory(PROBLEMS));
const session = service.issue('bench');
const host = await HostSession.start();
try {
  await goTo(host, '/leetcode/tracker/settings/');
  await host.execute(`return window.__MIREVO__.invoke('leetcode_set_session', ${JSON.stringify(session)});`);
  await reload(host);
  await waitForReady(host, 'the reloaded page');
  await host.waitFor(() => host.execute(`return !!${sectionButton('Import history...')};`), 'signed in', 20_000);
  // The pace of two requests a second would make this a measure of the pace alone.
  await host.execute('window.__MIREVO_LEETCODE_GAP_MS__ = 0;');
  const before = residentKiB(host.hostPid, 'WebKitWebProces');
  const memory = sampler(host.hostPid);

  const t0 = performance.now();
  await press(host, 'Import history...', 20_000);
  const label = `Import ${PROBLEMS} questions`;
  await host.waitFor(() => host.execute(`return !!${sectionButton(label)};`), 'the preview', 600_000);
  const toPreview = performance.now() - t0;
  const sizeBefore = statSync(storeFile).size;

  const t1 = performance.now();
  await press(host, label, 10_000);
  await host.waitFor(() => host.execute(`return document.body.innerText.includes('Imported ${PROBLEMS} questions from LeetCode.');`), 'the write', 120_000);
  const toWritten = performance.now() - t1;
  const peak = memory.stop();
  const records = Object.keys(JSON.parse(readFileSync(storeFile, 'utf8'))['lc-progress'] ?? {}).length;

  console.log(`History import of ${PROBLEMS} solved problems (host window, loopback stand-in, pace lifted)`);
  console.log(`  ${'requests to the service'.padEnd(36)} ${String(service.requests.length).padStart(8)}`);
  console.log(`  ${'"Import history..." to preview'.padEnd(36)} ${toPreview.toFixed(0).padStart(8)} ms`);
  console.log(`  ${'"Import N questions" to file written'.padEnd(36)} ${toWritten.toFixed(0).padStart(8)} ms`);
  console.log(`  ${'store file'.padEnd(36)} ${String(sizeBefore).padStart(8)} B -> ${statSync(storeFile).size} B, ${records} records`);
  console.log(`  ${'web process resident, before'.padEnd(36)} ${(before / 1024).toFixed(0).padStart(8)} MiB`);
  console.log(`  ${'web process resident, peak'.padEnd(36)} ${(peak / 1024).toFixed(0).padStart(8)} MiB`);
} finally {
  await closeHost(host);
  await service.close();
}
