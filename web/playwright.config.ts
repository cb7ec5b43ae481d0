// Browser tests in Debian's Chromium (no browser download) against the test export, served
// by scripts/preview.mjs on loopback. Build the export first: `npm run build:test`.
// MIREVO_PREVIEW_PORT and MIREVO_EXPORT_DIR let runs side by side use their own port and
// export; a port already in use is an error rather than a server shared with another run.
import { defineConfig } from '@playwright/test';

const PREVIEW_PORT = Number(process.env.MIREVO_PREVIEW_PORT ?? 4317);
const EXPORT_DIR = process.env.MIREVO_EXPORT_DIR ?? 'dist-test';

export default defineConfig({
  testDir: 'e2e',
  testMatch: '**/*.spec.ts',
  // The outside-service stand-ins listen on fixed loopback ports, so specs run one at a time.
  workers: 1,
  fullyParallel: false,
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
