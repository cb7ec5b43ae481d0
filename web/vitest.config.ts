import { defineConfig } from 'vitest/config';
import { loadConfig } from './load-config.mjs';

export default defineConfig({
  define: { __APP_CONFIG__: JSON.stringify(loadConfig(true)) },
  esbuild: { jsx: 'automatic', jsxImportSource: 'preact' },
  test: {
    include: ['**/*.test.{ts,tsx}'],
    exclude: ['node_modules/**', 'dist/**', 'dist-test/**', 'e2e/**'],
    environment: 'happy-dom',
  },
});
