// Types of search-service.mjs.

export interface ServiceBehaviour {
  mode?: 'ok' | 'fail' | 'hang' | 'html' | 'body' | 'held' | 'redirect' | 'cut';
  cors?: boolean;
  /** The answer's text in "body" mode. */
  body?: string;
  /** The Location of the answer in "redirect" mode. */
  location?: string;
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
  /** Answers the held requests as `next` says, which also becomes the behaviour from now on. */
  release(next: ServiceBehaviour): void;
  readonly heldCount: number;
  close(): Promise<void>;
}

export const PROBLEMS: readonly Record<string, unknown>[];

export function startSearchService(options?: { port?: number; host?: string }): Promise<SearchService>;
