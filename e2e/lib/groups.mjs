// Splits host end-to-end files into groups that may run in separate sessions side by side:
// a file that starts a stand-in on one of the test configuration's fixed loopback ports,
// itself or through a module it imports, goes into one group with every other such file,
// as they would take each other's port. Each other file is a group of its own. Groups come
// out longest first, by the durations of the last run when known (else by file size).
//   node e2e/lib/groups.mjs DURATIONS_FILE FILE...   (one group a line, files space-separated)
import { existsSync, readFileSync, statSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('../../', import.meta.url));
const testConfig = readFileSync(join(root, 'config/test.json'), 'utf8');
const fixedPorts = [...testConfig.matchAll(/:\/\/[^/"]+:(\d+)/g)].map((m) => m[1]);
const standIns = join(root, 'web/e2e/mocks') + '/';

// Whether the module at `file` binds a fixed port: imports a stand-in, or names a port of
// the test configuration, itself or through a relative import.
function usesFixedPort(file, seen = new Set()) {
  if (seen.has(file) || !existsSync(file)) return false;
  seen.add(file);
  const source = readFileSync(file, 'utf8');
  if (fixedPorts.some((port) => new RegExp(`\\b${port}\\b`).test(source))) return true;
  for (const [, imported] of source.matchAll(/(?:from|import)\s*\(?\s*['"](\.{1,2}\/[^'"]+)['"]/g)) {
    const target = resolve(dirname(file), imported);
    if (target.startsWith(standIns) || usesFixedPort(target, seen)) return true;
  }
  return false;
}

const [durationsFile, ...files] = process.argv.slice(2);
const durations = new Map();
if (durationsFile && existsSync(durationsFile)) {
  for (const line of readFileSync(durationsFile, 'utf8').split('\n')) {
    const [name, seconds] = line.split('\t');
    if (name && Number.isFinite(Number(seconds))) durations.set(name, Number(seconds));
  }
}
// Without a duration, a kilobyte of test counts as a second.
const cost = (file) => durations.get(file) ?? statSync(file).size / 1024;

const shared = [];
const groups = [];
for (const file of files) {
  if (usesFixedPort(resolve(file))) shared.push(file);
  else groups.push([file]);
}
if (shared.length) groups.push(shared);
const total = (group) => group.reduce((sum, file) => sum + cost(file), 0);
groups.sort((a, b) => total(b) - total(a));
for (const group of groups) console.log(group.map((file) => relative(process.cwd(), resolve(file))).join(' '));
