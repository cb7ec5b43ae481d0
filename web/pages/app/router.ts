// Moves between routes inside one document: the frames and their effects stay, only the
// page body changes. Each move is a history entry; back and forward replay them.
import { linkDestination, sameOrigin } from './linkDestination';
import { findRoute } from './routes';

type RouteListener = (url: string) => void;

const listeners = new Set<RouteListener>();

/** Path and query of the current location, the key a page body is drawn for. */
export function currentUrl(): string {
  return location.pathname + location.search;
}

export function onRouteChange(listener: RouteListener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

function emit(): void {
  const url = currentUrl();
  for (const listener of listeners) listener(url);
}

/**
 * Shows another page. A route of this application moves inside the document; any other
 * address loads as a new document.
 */
export function navigate(url: string): void {
  const target = new URL(url, location.href);
  if (!sameOrigin(target, new URL(location.href)) || !findRoute(target.pathname)) {
    location.assign(target.href);
    return;
  }
  const next = target.pathname + target.search + target.hash;
  const here = location.pathname + location.search + location.hash;
  // Following a link to the page already shown adds no history entry, as in a browser.
  if (next === here) history.replaceState(history.state, '', next);
  else history.pushState(null, '', next);
  window.scrollTo(0, 0);
  emit();
}

function onClick(event: MouseEvent): void {
  const origin = event.target instanceof Element ? event.target : null;
  const anchor = origin?.closest('a[href]');
  if (!(anchor instanceof HTMLAnchorElement)) return;
  const destination = linkDestination(
    event,
    { href: anchor.href, target: anchor.target, download: anchor.hasAttribute('download') },
    new URL(location.href),
  );
  if (destination === null) return;
  event.preventDefault();
  navigate(destination);
}

/** Starts intercepting link clicks and history moves; returns the stop function. */
export function startRouter(): () => void {
  document.addEventListener('click', onClick);
  window.addEventListener('popstate', emit);
  return () => {
    document.removeEventListener('click', onClick);
    window.removeEventListener('popstate', emit);
  };
}
