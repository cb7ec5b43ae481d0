// Types of search-route.mjs.
import type { IncomingMessage, ServerResponse } from 'node:http';

export type SearchRoute = (req: IncomingMessage, res: ServerResponse, url: URL) => Promise<boolean>;

export function createSearchRoute(options: { serviceBase: string; timeoutMs?: number; maxBytes?: number }): SearchRoute;

export const handleSearchRoute: SearchRoute;
