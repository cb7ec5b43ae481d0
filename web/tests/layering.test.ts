// Which folder may lean on which. Under pages/ there are three floors: the frame on top (it
// mounts the pages), the pages, and the pieces more than one page uses below them. A page
// leans only on itself and the floor below; the floor below leans on nothing above it; the
// records, services and bridge lean on no page at all.
import { readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { importEdges, specifiersOf } from './importGraph';

const webDir = join(dirname(fileURLToPath(import.meta.url)), '..');

const FRAME = ['app'];
const PAGES = ['add', 'dashboard', 'detail', 'questions', 'settings', 'showcase'];
const BELOW_PAGES = ['effects', 'look', 'shared', 'style'];

/** The folder right under pages/ that a path lies in, or null outside pages/. */
function pagesFolder(path: string): string | null {
  const parts = path.split('/');
  return parts[0] === 'pages' && parts.length > 2 ? parts[1] : null;
}

const pageEdges = importEdges(webDir, ['pages']).filter((edge) => pagesFolder(edge.to) !== null);

describe('import specifiers', () => {
  it.each([
    ["import { a } from './a';", ['./a']],
    ["import type { B } from '../b/b';", ['../b/b']],
    ["export { c } from \"./c\";", ['./c']],
    ["import './sheet.css';", ['./sheet.css']],
    ["const page = () => import('../detail/DetailPage');", ['../detail/DetailPage']],
    ["type View = typeof import('./QuestionView');", ['./QuestionView']],
    ['@import "./fonts.css";', ['./fonts.css']],
    ["import {\n  x,\n  y,\n} from '../../tracker';", ['../../tracker']],
  ])('%s', (source, specifiers) => {
    expect(specifiersOf(source)).toEqual(specifiers);
  });
});

describe('layering', () => {
  it('every folder under pages/ has its floor', () => {
    const folders = readdirSync(join(webDir, 'pages'), { withFileTypes: true })
      .filter((entry) => entry.isDirectory())
      .map((entry) => entry.name)
      .sort();
    expect(folders).toEqual([...FRAME, ...PAGES, ...BELOW_PAGES].sort());
  });

  it('a page imports no other page and not the frame', () => {
    const crossing = pageEdges.filter((edge) => {
      const from = pagesFolder(edge.from)!;
      const to = pagesFolder(edge.to)!;
      return PAGES.includes(from) && to !== from && !BELOW_PAGES.includes(to);
    });
    expect(crossing).toEqual([]);
  });

  it('the pieces below the pages import no page and not the frame', () => {
    const upward = pageEdges.filter(
      (edge) => BELOW_PAGES.includes(pagesFolder(edge.from)!) && !BELOW_PAGES.includes(pagesFolder(edge.to)!),
    );
    expect(upward).toEqual([]);
  });

  it.each(['services', 'tracker', 'bridge'])('%s/ imports nothing from pages/', (folder) => {
    const upward = importEdges(webDir, [folder]).filter((edge) => edge.to.startsWith('pages/'));
    expect(upward).toEqual([]);
  });
});
