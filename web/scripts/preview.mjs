// Serves a built export on 127.0.0.1 with the host's route rules, for a plain browser and
// the browser tests:
//   node scripts/preview.mjs [--dir dist-test] [--port 4317] [--test]
// A path answers with the file of that name, then name.html, then name/index.html, with or
// without its final slash. GET /api/lc-search is answered by scripts/search-route.mjs when
// that module is present (--test makes it use the test configuration's service address).
import { existsSync } from 'node:fs';
import { readFile, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, resolve, sep } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const HOST = '127.0.0.1';
const webDir = fileURLToPath(new URL('..', import.meta.url));

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.ico': 'image/vnd.microsoft.icon',
  '.woff2': 'font/woff2',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};

function parseArgs(argv) {
  const options = { dir: resolve(webDir, 'dist-test'), port: 4317 };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    if (arg === '--dir' && argv[i + 1]) options.dir = resolve(argv[++i]);
    else if (arg === '--port' && argv[i + 1]) options.port = Number(argv[++i]);
    else if (arg !== '--test') throw new Error(`unknown argument: ${arg}`);
  }
  if (!Number.isInteger(options.port) || options.port < 0 || options.port > 65535) {
    throw new Error('--port takes a number from 0 to 65535');
  }
  return options;
}

/** The request path as the file name the host would look up, or null for a path it refuses. */
export function requestName(pathname) {
  let path = pathname.endsWith('/') ? pathname.slice(0, -1) : pathname;
  try {
    path = decodeURIComponent(path);
  } catch {
    return null;
  }
  if (path.includes('\0')) return null;
  return path.startsWith('/') ? path.slice(1) : path;
}

async function isFile(path) {
  try {
    return (await stat(path)).isFile();
  } catch {
    return false;
  }
}

/** The file answering `name` inside `root`, by the host's fallbacks; never outside root. */
export async function resolveFile(root, name) {
  for (const candidate of [name, `${name}.html`, `${name}/index.html`]) {
    const path = resolve(root, candidate);
    if (path !== root && !path.startsWith(root + sep)) continue;
    if (await isFile(path)) return path;
  }
  return null;
}

async function loadSearchRoute() {
  const module = new URL('./search-route.mjs', import.meta.url);
  if (!existsSync(fileURLToPath(module))) return null;
  const { handleSearchRoute } = await import(module.href);
  return typeof handleSearchRoute === 'function' ? handleSearchRoute : null;
}

export async function startPreview({ dir, port }) {
  const root = resolve(dir);
  const searchRoute = await loadSearchRoute();
  const server = createServer(async (req, res) => {
    try {
      const url = new URL(req.url ?? '/', `http://${HOST}`);
      if (searchRoute && (await searchRoute(req, res, url))) return;
      const name = requestName(url.pathname);
      const file = name === null ? null : await resolveFile(root, name);
      if (!file) {
        res.writeHead(404, { 'content-type': 'text/plain; charset=utf-8', 'cache-control': 'no-store' });
        res.end(`asset not found: ${name ?? url.pathname}`);
        return;
      }
      const body = await readFile(file);
      res.writeHead(200, {
        'content-type': CONTENT_TYPES[extname(file)] ?? 'application/octet-stream',
        'content-length': body.length,
        'cache-control': 'no-store',
      });
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch (error) {
      if (!res.headersSent) res.writeHead(500, { 'content-type': 'text/plain; charset=utf-8' });
      res.end(String(error));
    }
  });
  await new Promise((resolveListen, reject) => {
    server.once('error', reject);
    server.listen(port, HOST, resolveListen);
  });
  return server;
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href) {
  try {
    const options = parseArgs(process.argv.slice(2));
    if (!existsSync(options.dir)) throw new Error(`no export at ${options.dir}; build it first`);
    const server = await startPreview(options);
    const { port } = server.address();
    console.log(`serving ${options.dir} at http://${HOST}:${port}/leetcode/`);
  } catch (error) {
    console.error(`preview: ${error instanceof Error ? error.message : error}`);
    process.exit(1);
  }
}
