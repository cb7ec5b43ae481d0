// CPU time of a process and every process below it (a host and its WebKit children), read
// from /proc: what the whole app costs, not just its first process.
import { readFileSync, readdirSync } from 'node:fs';
import { execFileSync } from 'node:child_process';

const TICKS_PER_SECOND = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).trim());

/** Parent pid, user and system ticks of every live process, by pid. */
function processTable() {
  const table = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${name}/stat`, 'utf8');
    } catch {
      continue; // gone since the listing
    }
    // The command name may hold spaces and parentheses: the fields start after the last ')'.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    table.set(Number(name), { ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
  }
  return table;
}

/** `root` and every descendant of it, from one listing of the process table. */
function treeOf(root) {
  const table = processTable();
  const children = new Map();
  for (const [pid, { ppid }] of table) {
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(pid);
  }
  const pids = [];
  const queue = [root];
  while (queue.length) {
    const pid = queue.pop();
    pids.push(pid);
    queue.push(...(children.get(pid) ?? []));
  }
  return { table, pids };
}

/** User plus system CPU seconds used so far by `root` and all its descendants. */
export function treeCpuSeconds(root) {
  const { table, pids } = treeOf(root);
  return pids.reduce((ticks, pid) => ticks + (table.get(pid)?.ticks ?? 0), 0) / TICKS_PER_SECOND;
}

/** Percent of one core used by the tree below `root` over the next `seconds`. */
export async function treeCpuShare(root, seconds) {
  const before = treeCpuSeconds(root);
  const started = performance.now();
  await new Promise((done) => setTimeout(done, seconds * 1000));
  const elapsed = (performance.now() - started) / 1000;
  return ((treeCpuSeconds(root) - before) / elapsed) * 100;
}

/** Every process of the tree below `root` (itself included) with its name and PSS in KiB. */
export function treePss(root) {
  const found = [];
  for (const pid of treeOf(root).pids) {
    try {
      const name = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      const pss = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
      found.push({ pid, name, kib: pss ? Number(pss[1]) : 0 });
    } catch {
      // gone since the listing
    }
  }
  return found;
}
