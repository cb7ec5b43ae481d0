// Build-time entry: renders a route's whole document with its first paint, the state a
// page shows before any stored data is read.
import { renderToString } from 'preact-render-to-string';
import { App } from './App';
import { DocumentHead, type PageAssets } from './DocumentHead';
import { findRoute, ROUTES } from './routes';

export { ROUTES };
export type { PageAssets };

export async function renderRoute(path: string, assets: PageAssets): Promise<string> {
  const route = findRoute(path);
  if (!route) throw new Error(`no route for ${path}`);
  const module = await route.load();
  const head = renderToString(<DocumentHead assets={assets} />);
  const body = renderToString(<App url={route.path} page={module.default} />);
  return `<!DOCTYPE html><html lang="en"><head>${head}</head><body>${body}</body></html>\n`;
}
