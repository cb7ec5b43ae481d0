// Builds the static export: `node scripts/build.mjs` writes web/dist, `--test` writes
// web/dist-test with the test configuration; `--out DIR` writes elsewhere. Steps: the client build, a build of the
// render entry for Node, then every route's document with its first paint. Any route
// that fails to render fails the build.
import { createHash } from 'node:crypto';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { build } from 'vite';
import { CLIENT_ENTRY } from '../client-entry.mjs';

const SERVER_ENTRY = 'pages/app/server.tsx';
const LATIN_FONTS = ['geist-latin-wght-normal.woff2', 'geist-mono-latin-wght-normal.woff2'];
const REQUIRED_FILES = ['manifest.json', 'favicon.ico', 'tictactoe.html'];

const webDir = fileURLToPath(new URL('..', import.meta.url));
const configFile = join(webDir, 'vite.config.ts');

function parseArgs(argv) {
  const options = { test: false, out: null };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--test') options.test = true;
    else if (argv[i] === '--out' && argv[i + 1]) options.out = resolve(argv[++i]);
    else throw new Error(`unknown argument: ${argv[i]} (accepted: --test, --out DIR)`);
  }
  return options;
}

/** The built files of a chunk and every chunk it imports statically. */
function chunkClosure(manifest, key, seen = new Set()) {
  if (seen.has(key)) return seen;
  const chunk = manifest[key];
  if (!chunk) throw new Error(`the client build has no chunk for ${key}`);
  seen.add(key);
  for (const dep of chunk.imports ?? []) chunkClosure(manifest, dep, seen);
  return seen;
}

function assetsFor(route, manifest, shared, entryChunks) {
  const pageChunks = [...chunkClosure(manifest, route.module)].filter((key) => !entryChunks.has(key));
  return { ...shared, modulePreloads: pageChunks.map((key) => '/' + manifest[key].file) };
}

function sharedAssets(manifest, favicon) {
  const entry = manifest[CLIENT_ENTRY];
  if (!entry) throw new Error(`the client build has no entry ${CLIENT_ENTRY}`);
  const styleSheets = Object.values(manifest)
    .map((item) => item.file)
    .filter((file) => file.endsWith('.css'));
  if (styleSheets.length !== 1) throw new Error(`expected one style sheet, the build made ${styleSheets.length}`);
  const fonts = LATIN_FONTS.map((name) => {
    const found = Object.entries(manifest).find(([key]) => key.endsWith('/' + name));
    if (!found) throw new Error(`font ${name} is not in the client build`);
    return '/' + found[1].file;
  });
  const faviconVersion = createHash('sha256').update(favicon).digest('hex').slice(0, 12);
  return { script: '/' + entry.file, styleSheet: '/' + styleSheets[0], fonts, faviconVersion };
}

async function main() {
  const { test, out } = parseArgs(process.argv.slice(2));
  const mode = test ? 'test' : 'production';
  const outDir = out ?? join(webDir, test ? 'dist-test' : 'dist');
  const started = Date.now();
  const ssrDir = await mkdtemp(join(tmpdir(), 'mirevo-render-'));
  try {
    await build({ configFile, mode, logLevel: 'warn', build: { outDir } });
    await build({
      configFile,
      mode,
      logLevel: 'warn',
      publicDir: false,
      ssr: { noExternal: true },
      build: {
        ssr: SERVER_ENTRY,
        outDir: ssrDir,
        emptyOutDir: true,
        manifest: false,
        // Readable stack traces when a route fails to render.
        minify: false,
        rollupOptions: { input: SERVER_ENTRY, output: { inlineDynamicImports: true, entryFileNames: 'render.mjs' } },
      },
    });
    const routes = await prerender(outDir, join(ssrDir, 'render.mjs'));
    const seconds = ((Date.now() - started) / 1000).toFixed(1);
    console.log(`export written to ${outDir} (${routes} routes, ${mode}, ${seconds} s)`);
  } catch (error) {
    // A half-built export must not be packed as if it were whole.
    await rm(outDir, { recursive: true, force: true });
    throw error;
  } finally {
    await rm(ssrDir, { recursive: true, force: true });
  }
}

/** Writes every route's document into the export; returns how many were written. */
async function prerender(outDir, renderModule) {
  const manifestPath = join(outDir, '.vite', 'manifest.json');
  const manifest = JSON.parse(await readFile(manifestPath, 'utf8'));
  const favicon = await readFile(join(outDir, 'favicon.ico'));
  const shared = sharedAssets(manifest, favicon);
  // Every page loads the entry's chunks anyway; only the rest are preloaded per route.
  const entryChunks = chunkClosure(manifest, CLIENT_ENTRY);
  const { ROUTES, renderRoute } = await import(pathToFileURL(renderModule).href);

  for (const route of ROUTES) {
    let html;
    try {
      html = await renderRoute(route.path, assetsFor(route, manifest, shared, entryChunks));
    } catch (error) {
      throw new Error(`route ${route.path} failed to render: ${error instanceof Error ? error.stack : error}`);
    }
    if (!/<main class="root-main">[^]*\S[^]*<\/main>/.test(html)) {
      throw new Error(`route ${route.path} rendered an empty page body`);
    }
    const folder = join(outDir, route.path);
    await mkdir(folder, { recursive: true });
    await writeFile(join(folder, 'index.html'), html);
  }
  // The build manifest served its purpose; it is not part of the export.
  await rm(join(outDir, '.vite'), { recursive: true, force: true });

  for (const file of REQUIRED_FILES) {
    if (!existsSync(join(outDir, file))) throw new Error(`the export lacks ${file}`);
  }
  return ROUTES.length;
}

main().catch((error) => {
  console.error(`web build failed: ${error instanceof Error ? error.message : error}`);
  process.exit(1);
});
