// Signed-in requests to LeetCode's GraphQL service: at most two a second, a pause and a retry
// when the service asks to slow down, and every answer sorted into data or one failure with the
// text the user sees. The session itself never passes here: the host adds it to requests for
// the service's address.
import { appConfig } from '../config';

type LeetCodeFailure = 'expired' | 'unexpected' | 'network' | 'shape' | 'rate-limit' | 'cancelled';

export const EXPIRED_TEXT = 'Your LeetCode sign-in has expired. Sign in again.';
export const UNEXPECTED_TEXT = 'LeetCode did not answer as expected. Try again later.';
export const NETWORK_TEXT = 'Could not reach LeetCode. Check your connection and try again.';
export const RATE_LIMIT_TEXT = 'LeetCode kept asking to slow down. Try again later.';
export const SHAPE_TEXT = 'LeetCode answered in a form Mirevo does not understand, so nothing was read.';
export const CANCELLED_TEXT = 'Cancelled.';

export class LeetCodeError extends Error {
  constructor(
    readonly kind: LeetCodeFailure,
    message: string,
  ) {
    super(message);
  }
}

/** One answer of the service, as raw as the transport gives it. */
export interface GraphqlAnswer {
  status: number;
  contentType: string;
  text: string;
  /** The Retry-After header, when there was one. */
  retryAfter: string | null;
}

/** Sends one request body; rejects only when the service could not be reached. */
export type GraphqlTransport = (body: string) => Promise<GraphqlAnswer>;

/** Through the host's proxy, which adds the session to requests for this address. */
const hostTransport: GraphqlTransport = async (body) => {
  const { fetch: hostFetch } = await import('./hostFetch');
  const response = await hostFetch(appConfig.services.leetcodeGraphql, {
    method: 'POST',
    headers: [['content-type', 'application/json']],
    body,
  });
  const header = (name: string) => response.headers.find(([k]) => k.toLowerCase() === name)?.[1] ?? null;
  return { status: response.status, contentType: header('content-type') ?? '', text: await response.text(), retryAfter: header('retry-after') };
};

export function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** Thrown for an answer that says "slow down"; the caller waits and asks again. */
class SlowDown {
  constructor(readonly retryAfterMs: number | null) {}
}

const AUTH_WORDS = /not (been )?authenticat|not (signed|logged) in|log ?in required|sign ?in required|permission|unauthori[sz]ed|forbidden/i;
const RATE_WORDS = /too many|rate.?limit|slow down|throttl/i;

function retryAfterMs(header: string | null): number | null {
  if (header === null || !/^\d+$/.test(header.trim())) return null;
  return Number(header.trim()) * 1000;
}

/** The `data` object of an answer, or the failure it stands for. */
export function answerData(answer: GraphqlAnswer): Record<string, unknown> {
  if (answer.status === 401 || answer.status === 403) throw new LeetCodeError('expired', EXPIRED_TEXT);
  if (answer.status === 429) throw new SlowDown(retryAfterMs(answer.retryAfter));
  let body: unknown;
  try {
    body = JSON.parse(answer.text);
  } catch {
    // A challenge page, a maintenance page, a proxy's error page.
    throw new LeetCodeError('unexpected', UNEXPECTED_TEXT);
  }
  if (answer.status < 200 || answer.status > 299 || !isObject(body)) throw new LeetCodeError('unexpected', UNEXPECTED_TEXT);
  const errors = Array.isArray(body.errors) ? body.errors : [];
  const messages = errors.map((e) => (isObject(e) && typeof e.message === 'string' ? e.message : ''));
  if (messages.some((m) => AUTH_WORDS.test(m))) throw new LeetCodeError('expired', EXPIRED_TEXT);
  if (messages.some((m) => RATE_WORDS.test(m))) throw new SlowDown(null);
  if (!isObject(body.data)) throw new LeetCodeError('shape', SHAPE_TEXT);
  return body.data;
}

type Sleep = (ms: number, signal?: AbortSignal) => Promise<void>;

const realSleep: Sleep = (ms, signal) =>
  new Promise((resolve, reject) => {
    if (signal?.aborted) return reject(new LeetCodeError('cancelled', CANCELLED_TEXT));
    const timer = setTimeout(() => {
      signal?.removeEventListener('abort', onAbort);
      resolve();
    }, ms);
    const onAbort = () => {
      clearTimeout(timer);
      reject(new LeetCodeError('cancelled', CANCELLED_TEXT));
    };
    signal?.addEventListener('abort', onAbort, { once: true });
  });

/** Requests at most this often: two a second. */
export const MIN_GAP_MS = 500;
const FIRST_BACKOFF_MS = 2_000;
export const MAX_BACKOFF_MS = 60_000;
/** Slow-downs in a row after which the read gives up. */
export const MAX_SLOWDOWNS = 8;

export interface ClientOptions {
  transport?: GraphqlTransport;
  sleep?: Sleep;
  now?: () => number;
  /** The least time between two requests' starts; 0 lifts the limit (benchmarks). */
  minGapMs?: number;
  signal?: AbortSignal;
  /** Told before each pause the service asked for, with its length. */
  onBackoff?: (waitMs: number) => void;
}

/** The wait before retry `n` (1-based) after a slow-down: 2 s doubling to a minute, or what the service said. */
export function backoffMs(n: number, retryAfter: number | null): number {
  const doubled = Math.min(FIRST_BACKOFF_MS * 2 ** (n - 1), MAX_BACKOFF_MS);
  return retryAfter === null ? doubled : Math.min(Math.max(retryAfter, MIN_GAP_MS), MAX_BACKOFF_MS * 5);
}

// A benchmark driving the real window lifts the pace by setting this global before a read;
// pages never set it.
declare global {
  // eslint-disable-next-line no-var
  var __MIREVO_LEETCODE_GAP_MS__: number | undefined;
}

function paceFromOutside(): number | undefined {
  const gap = globalThis.__MIREVO_LEETCODE_GAP_MS__;
  return typeof gap === 'number' && Number.isFinite(gap) && gap >= 0 ? gap : undefined;
}

/** One client per read: it keeps the pace across all of that read's requests. */
export class LeetCodeClient {
  readonly #transport: GraphqlTransport;
  readonly #sleep: Sleep;
  readonly #now: () => number;
  readonly #gap: number;
  readonly #signal: AbortSignal | undefined;
  readonly #onBackoff: (waitMs: number) => void;
  #lastStart = -Infinity;
  /** Requests sent, retries included. */
  requests = 0;

  constructor(options: ClientOptions = {}) {
    this.#transport = options.transport ?? hostTransport;
    this.#sleep = options.sleep ?? realSleep;
    this.#now = options.now ?? Date.now;
    this.#gap = options.minGapMs ?? paceFromOutside() ?? MIN_GAP_MS;
    this.#signal = options.signal;
    this.#onBackoff = options.onBackoff ?? (() => undefined);
  }

  #checkCancelled(): void {
    if (this.#signal?.aborted) throw new LeetCodeError('cancelled', CANCELLED_TEXT);
  }

  async #paced(): Promise<void> {
    const wait = this.#lastStart + this.#gap - this.#now();
    if (wait > 0) await this.#sleep(wait, this.#signal);
    this.#checkCancelled();
    this.#lastStart = this.#now();
  }

  /** The `data` of one query; slow-downs are waited out, everything else fails at once. */
  async query(query: string, variables: Record<string, unknown>): Promise<Record<string, unknown>> {
    const body = JSON.stringify({ query, variables });
    for (let slowdowns = 0; ; ) {
      this.#checkCancelled();
      await this.#paced();
      let answer: GraphqlAnswer;
      try {
        this.requests += 1;
        answer = await this.#transport(body);
      } catch {
        this.#checkCancelled();
        throw new LeetCodeError('network', NETWORK_TEXT);
      }
      this.#checkCancelled();
      try {
        return answerData(answer);
      } catch (failure) {
        if (!(failure instanceof SlowDown)) throw failure;
        slowdowns += 1;
        if (slowdowns > MAX_SLOWDOWNS) throw new LeetCodeError('rate-limit', RATE_LIMIT_TEXT);
        const wait = backoffMs(slowdowns, failure.retryAfterMs);
        this.#onBackoff(wait);
        await this.#sleep(wait, this.#signal);
      }
    }
  }
}
