// The document's whole body: the root frame around the current page, inside the tracker
// frame on tracker routes. On a route change only the page body is swapped, so the frames
// (and the effects the root frame hosts) keep running.
import type { ComponentType } from 'preact';
import { useEffect, useState } from 'preact/hooks';
import { onRouteChange } from './router';
import { findRoute } from './routes';
import { RootFrame } from './RootFrame';
import { TrackerFrame } from './TrackerFrame';

interface AppProps {
  /** Path and query of the page shown first. */
  url: string;
  /** The first page's component, already loaded so hydration matches the first paint. */
  page: ComponentType;
}

interface Shown {
  url: string;
  page: ComponentType;
}

export function App({ url, page }: AppProps) {
  const [shown, setShown] = useState<Shown>({ url, page });

  useEffect(() => {
    let latest = 0;
    return onRouteChange((next) => {
      const ticket = ++latest;
      const route = findRoute(new URL(next, location.href).pathname);
      if (!route) {
        location.reload();
        return;
      }
      route.load().then(
        (module) => {
          // A later move that finished loading first wins.
          if (ticket !== latest) return;
          setShown((prev) => (prev.url === next && prev.page === module.default ? prev : { url: next, page: module.default }));
        },
        () => {
          // The page's code did not arrive: the address already names the new page, and the
          // old one must not stand under it. A new document loads it whole.
          if (ticket === latest) location.reload();
        },
      );
    });
  }, []);

  const route = findRoute(new URL(shown.url, 'http://localhost').pathname);
  const Page = shown.page;
  // Keyed by path and query: the detail page for another id is a fresh page body.
  const body = <Page key={shown.url} />;
  return <RootFrame>{route?.tracker ? <TrackerFrame>{body}</TrackerFrame> : body}</RootFrame>;
}
