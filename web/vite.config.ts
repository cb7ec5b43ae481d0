// Client build of the pages. `--mode test` builds the test export, whose outside services
// point at loopback stand-ins; the route documents are written by scripts/build.mjs.
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';
import { CLIENT_ENTRY } from './client-entry.mjs';
import { loadConfig } from './load-config.mjs';

export default defineConfig(({ mode }) => {
  const test = mode === 'test';
  return {
    root: fileURLToPath(new URL('.', import.meta.url)),
    base: '/',
    publicDir: 'public',
    define: { __APP_CONFIG__: JSON.stringify(loadConfig(test)) },
    esbuild: { jsx: 'automatic', jsxImportSource: 'preact' },
    build: {
      outDir: test ? 'dist-test' : 'dist',
      emptyOutDir: true,
      manifest: true,
      modulePreload: { polyfill: false },
      // One style sheet for every page, linked from each document's head.
      cssCodeSplit: false,
      // Fonts stay files so the Unicode-range split works and the Latin faces can be preloaded.
      assetsInlineLimit: (file: string) => (file.endsWith('.woff2') ? false : undefined),
      reportCompressedSize: false,
      rollupOptions: {
        input: CLIENT_ENTRY,
        output: {
          entryFileNames: 'assets/[name]-[hash].js',
          chunkFileNames: 'assets/[name]-[hash].js',
          assetFileNames: 'assets/[name]-[hash][extname]',
        },
      },
    },
  };
});
