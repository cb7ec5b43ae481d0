// Types of ai-service.mjs.

export interface AiBehaviour {
  mode?: 'ok' | 'status' | 'hang';
  reply?: string;
  status?: number;
  body?: string;
  contentType?: string;
}

export interface SeenAiRequest {
  method: string;
  path: string;
  query: string;
  contentType: string | null;
  apiKey: string | null;
  headerNames: string[];
  origin: string | null;
  rawBody: string;
  body: unknown;
}

export interface AiService {
  url: string;
  requests: SeenAiRequest[];
  behave(next: AiBehaviour): void;
  release(how?: AiBehaviour): void;
  close(): Promise<void>;
}

export const REJECTED_KEY: string;

export function startAiService(options?: { port?: number; host?: string }): Promise<AiService>;
