// Types of leetcode-history.mjs.

export interface HistorySubmission {
  id: string;
  status: number;
  at: number;
}

export interface HistoryProblem {
  frontendId: string;
  title: string;
  slug: string;
  difficulty: string;
  topicTags: { name: string; slug: string }[];
  submissions: HistorySubmission[];
}

export interface SeenGraphqlRequest {
  at: number;
  path: string;
  cookie: string | null;
  csrf: string | null;
  body: { query?: string; variables?: Record<string, unknown> } | null;
}

export type HistoryFault = 'html' | 'rate-limit' | 'expired' | 'drop' | null;

export interface LeetCodeHistoryService {
  requests: SeenGraphqlRequest[];
  sessions: Map<string, string>;
  issue(user: string): { LEETCODE_SESSION: string; csrftoken: string };
  setHistory(problems: HistoryProblem[]): void;
  setFault(kind: HistoryFault, options?: { after?: number; count?: number; match?: string | null }): void;
  setDelay(ms: number): void;
  close(): Promise<void>;
}

export const CATALOGUE_SOLVES: [string, string, string][];
export function solvedHistory(count: number, now?: number): HistoryProblem[];
export function historyAnswer(
  body: unknown,
  signedIn: boolean,
  history: HistoryProblem[],
): { status: number; headers: Record<string, string>; text: string } | null;
export function startLeetCodeHistory(options?: { port?: number; host?: string }): Promise<LeetCodeHistoryService>;
