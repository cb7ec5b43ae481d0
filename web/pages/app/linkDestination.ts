// Decides whether a click on a link moves inside the document. Only a plain primary click
// on a same-origin link to a known route does; everything else (new tab, download, other
// origin, a page outside the route table, a jump within the same page) is left to the
// browser.
import { findRoute } from './routes';

export interface LinkClick {
  button: number;
  metaKey: boolean;
  ctrlKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
  defaultPrevented: boolean;
}

interface LinkInfo {
  /** The link's resolved absolute address. */
  href: string;
  target: string;
  download: boolean;
}

/**
 * Same scheme, host and port. URL.origin cannot tell: it is "null" for every address on
 * the app's own scheme, which is not one of the web's special schemes.
 */
export function sameOrigin(a: URL, b: URL): boolean {
  return a.protocol === b.protocol && a.host === b.host;
}

/** The path, query and fragment to move to, or null when the browser should act. */
export function linkDestination(click: LinkClick, link: LinkInfo, current: URL): string | null {
  if (click.defaultPrevented || click.button !== 0) return null;
  if (click.metaKey || click.ctrlKey || click.shiftKey || click.altKey) return null;
  if (link.download || (link.target !== '' && link.target !== '_self')) return null;
  let url: URL;
  try {
    url = new URL(link.href, current);
  } catch {
    return null;
  }
  if (!sameOrigin(url, current) || !findRoute(url.pathname)) return null;
  const samePage = url.pathname === current.pathname && url.search === current.search;
  if (samePage && url.hash !== '') return null;
  return url.pathname + url.search + url.hash;
}
