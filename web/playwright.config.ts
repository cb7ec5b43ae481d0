// Browser tests in Debian's Chromium (no browser download) against the test export, served
// by scripts/preview.mjs on loopback. Build the export first: `npm run build:test`.
// MIREVO_PREVIEW_PORT and MIREVO_EXPORT_DIR let runs side by side use their own port and
// export; a port already in use is an error rather than a server shared with another run.
import { readdirSync, readFileSync } from 'node:fs';
import { availableParallelism } from 'node:os';
import { dirname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import { defineConfig } from '@playwright/test';

const PREVIEW_PORT = Number(process.env.MIREVO_PREVIEW_PORT ?? 4317);
const EXPORT_DIR = process.env.MIREVO_EXPORT_DIR ?? 'dist-test';
const SPEC_DIR = fileURLToPath(new URL('./e2e/', import.meta.url));

// A test file that starts an outside-service stand-in, itself or through a module of e2e/ it
// imports: the test export is built with the stand-ins' fixed loopback ports, so such files
// take turns on one worker while the others spread over every core.
function startsStandIn(file: string, seen = new Set<string>()): boolean {
  if (seen.has(file)) return false;
  seen.add(file);
  let source: string;
  try {
    source = readFileSync(file, 'utf8');
  } catch {
    return false;
  }
  for (const [, imported] of source.matchAll(/from\s+['"](\.{1,2}\/[^'"]+)['"]/g)) {
    const target = normalize(join(dirname(file), imported));
    if (!target.startsWith(SPEC_DIR)) continue;
    if (target.startsWith(join(SPEC_DIR, 'mocks') + '/')) return true;
    const candidates = /\.[cm]?[jt]s$/.test(target) ? [target] : [`${target}.ts`, `${target}.mts`, `${target}.mjs`];
    if (candidates.some((candidate) => startsStandIn(candidate, seen))) return true;
  }
  return false;
}

const specs = readdirSync(SPEC_DIR, { recursive: true, encoding: 'utf8' }).filter((f) => f.endsWith('.spec.ts'));
const standInSpecs = specs.filter((f) => startsStandIn(join(SPEC_DIR, f)));
const asPattern = (f: string) => new RegExp(`/e2e/${f.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`);

export default defineConfig({
  testDir: 'e2e',
  testMatch: '**/*.spec.ts',
  // The cores this process may run on: '100%' counts every core of the machine, also those a
  // container or taskset keeps it off.
  workers: availableParallelism(),
  fullyParallel: false,
  // The stand-in project first: it keeps one worker busy from the start while the pages
  // project fills the other, instead of running alone once the pages are done.
  projects: [
    ...(standInSpecs.length ? [{ name: 'stand-ins', testMatch: standInSpecs.map(asPattern), workers: 1 }] : []),
    // The pages' tests share nothing but the preview server, so a long file spreads over
    // every worker instead of ending the run alone on one.
    { name: 'pages', testIgnore: standInSpecs.map(asPattern), fullyParallel: true },
  ],
  reporter: [['list']],
  use: {
    baseURL: `http://127.0.0.1:${PREVIEW_PORT}`,
    browserName: 'chromium',
    launchOptions: {
      executablePath: '/usr/bin/chromium',
      args: [
        '--headless',
        '--no-sandbox',
        '--disable-gpu',
        '--disable-quic',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        '--password-store=basic',
        '--test-type',
      ],
    },
  },
  webServer: {
    command: `node scripts/preview.mjs --dir ${JSON.stringify(EXPORT_DIR)} --port ${PREVIEW_PORT} --test`,
    url: `http://127.0.0.1:${PREVIEW_PORT}/leetcode/`,
    reuseExistingServer: false,
    timeout: 30_000,
  },
});
