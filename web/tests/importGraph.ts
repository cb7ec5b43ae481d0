// The relative imports of the web source files, read from their text: enough to check which
// folder leans on which without running a bundler.
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, normalize, relative, sep } from 'node:path';

const SOURCE = /\.(ts|tsx|mts|mjs|js|css)$/;

// `import x from '…'`, `export … from '…'`, `import '…'`, `import('…')` and CSS `@import "…"`.
const SPECIFIER = /(?:\bfrom\s*|\bimport\s*\(\s*|\bimport\s+|@import\s+(?:url\()?)(['"])([^'"]+)\1/g;

/** Every module specifier a source text names, in order. */
export function specifiersOf(source: string): string[] {
  return [...source.matchAll(SPECIFIER)].map((match) => match[2]);
}

function filesUnder(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    return entry.isDirectory() ? filesUnder(path) : SOURCE.test(entry.name) ? [path] : [];
  });
}

export interface ImportEdge {
  /** Importing file, relative to the web folder, with forward slashes. */
  from: string;
  /** Imported path, relative to the web folder, without resolving the extension. */
  to: string;
}

/** The relative imports of every source file under `folders` of `webDir`. */
export function importEdges(webDir: string, folders: readonly string[]): ImportEdge[] {
  const slashed = (path: string) => path.split(sep).join('/');
  return folders.flatMap((folder) =>
    filesUnder(join(webDir, folder)).flatMap((file) =>
      specifiersOf(readFileSync(file, 'utf8'))
        .filter((specifier) => specifier.startsWith('.'))
        .map((specifier) => ({
          from: slashed(relative(webDir, file)),
          to: slashed(relative(webDir, normalize(join(dirname(file), specifier)))),
        })),
    ),
  );
}
