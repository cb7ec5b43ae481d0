// Finds problems in the whole problem set. In the host the service is asked directly, with one
// fallback through the host's HTTP proxy; in a plain browser the serving web server's search
// route answers with entries already mapped.
import { hostPresent } from '../bridge';
import { appConfig } from '../config';
import type { Question } from '../tracker';
import { mapSearchResults, serviceSearchAddress } from './searchMapping.mjs';

export { serviceSearchAddress };

const SEARCH_FAILED = 'Search failed';

/** The browser-mode search route on the page's own origin. */
export function searchRouteAddress(query: string): string {
  return `/api/lc-search?q=${encodeURIComponent(query)}`;
}

type HostFetchModule = typeof import('./hostFetch');
let hostFetchModule: Promise<HostFetchModule> | undefined;

// Fetched the first time the fallback runs and kept; a failed load may be tried again later.
function loadHostFetch(): Promise<HostFetchModule> {
  hostFetchModule ??= import('./hostFetch').catch((error: unknown) => {
    hostFetchModule = undefined;
    throw error;
  });
  return hostFetchModule;
}

async function searchFromWebView(address: string): Promise<Question[]> {
  const response = await fetch(address);
  if (!response.ok) throw new Error(SEARCH_FAILED);
  return mapSearchResults(await response.json());
}

async function searchThroughHost(address: string): Promise<Question[]> {
  const { fetch: hostFetch } = await loadHostFetch();
  const response = await hostFetch(address);
  if (!response.ok) {
    // The unread body would otherwise stay in the host's table until the app exits.
    response.cancel().catch(() => undefined);
    throw new Error(SEARCH_FAILED);
  }
  return mapSearchResults(await response.json());
}

async function searchFromRoute(query: string): Promise<Question[]> {
  const response = await fetch(searchRouteAddress(query));
  if (!response.ok) throw new Error(SEARCH_FAILED);
  const entries: unknown = await response.json();
  if (!Array.isArray(entries)) throw new TypeError('Search route answer is not a list');
  return entries as Question[];
}

/** Up to 20 problems matching `query`, used exactly as given. */
export async function searchProblems(query: string): Promise<Question[]> {
  if (!hostPresent()) return searchFromRoute(query);
  const address = serviceSearchAddress(appConfig.services.problemSearch, query);
  try {
    return await searchFromWebView(address);
  } catch {
    // Whatever went wrong (CORS refusal, status, body, mapping), ask once more through the host.
    return searchThroughHost(address);
  }
}
