// Types of search-service.mjs.

export interface ServiceBehaviour {
  mode?: 'ok' | 'fail' | 'hang' | 'html';
  cors?: boolean;
}

export interface SeenRequest {
  method: string;
  path: string;
  search: string | null;
  rawQuery: string;
  origin: string | null;
}

export interface SearchService {
  url: string;
  requests: SeenRequest[];
  behave(next: ServiceBehaviour): void;
  close(): Promise<void>;
}

export const PROBLEMS: readonly Record<string, unknown>[];

export function startSearchService(options?: { port?: number; host?: string }): Promise<SearchService>;
