// Performs an HTTP request through the host's HTTP proxy, for pages whose web view cannot reach
// a service by itself. Loaded on demand (dynamic import) by the clients that need it.
import { invoke } from '../bridge';

interface FetchSendAnswer {
  status: number;
  statusText: string;
  url: string;
  headers: [string, string][];
  rid: number;
}

interface HostResponse {
  readonly status: number;
  /** True for a status from 200 to 299. */
  readonly ok: boolean;
  readonly statusText: string;
  /** The final address, after redirects. */
  readonly url: string;
  readonly headers: readonly (readonly [string, string])[];
  /** The whole body; it can be read once. */
  bytes(): Promise<Uint8Array>;
  text(): Promise<string>;
  json(): Promise<unknown>;
  /** Drops an unread body so the host frees it at once. */
  cancel(): Promise<void>;
}

const BODY_ENDED = 1;

// The host rejects with its error text as a bare string; callers read `message`.
async function call<T>(cmd: string, args: Record<string, unknown>): Promise<T> {
  try {
    return await invoke<T>(cmd, args);
  } catch (error) {
    throw error instanceof Error ? error : new Error(String(error));
  }
}

function asBytes(answer: unknown): Uint8Array {
  if (answer instanceof ArrayBuffer) return new Uint8Array(answer);
  if (ArrayBuffer.isView(answer)) {
    return new Uint8Array(answer.buffer, answer.byteOffset, answer.byteLength);
  }
  if (Array.isArray(answer)) return Uint8Array.from(answer as number[]);
  throw new TypeError('body piece is not raw bytes');
}

async function readBody(rid: number): Promise<Uint8Array> {
  const pieces: Uint8Array[] = [];
  let length = 0;
  try {
    for (;;) {
      const piece = asBytes(await call<unknown>('plugin:http|fetch_read_body', { rid }));
      if (piece.length === 0) throw new TypeError('body piece without its end flag');
      // The last byte is a flag: 1 ends the body, anything else follows a piece.
      if (piece[piece.length - 1] === BODY_ENDED) break;
      pieces.push(piece.subarray(0, piece.length - 1));
      length += piece.length - 1;
    }
  } catch (error) {
    await call('plugin:http|fetch_cancel_body', { rid }).catch(() => undefined);
    throw error;
  }
  const body = new Uint8Array(length);
  let offset = 0;
  for (const piece of pieces) {
    body.set(piece, offset);
    offset += piece.length;
  }
  return body;
}

class ProxiedResponse implements HostResponse {
  readonly ok: boolean;
  #bodyUsed = false;

  constructor(
    readonly status: number,
    readonly statusText: string,
    readonly url: string,
    readonly headers: readonly (readonly [string, string])[],
    private readonly bodyRid: number,
  ) {
    this.ok = status >= 200 && status <= 299;
  }

  #takeBody(): number {
    if (this.#bodyUsed) throw new TypeError('body already used');
    this.#bodyUsed = true;
    return this.bodyRid;
  }

  bytes(): Promise<Uint8Array> {
    try {
      return readBody(this.#takeBody());
    } catch (error) {
      return Promise.reject(error);
    }
  }

  async text(): Promise<string> {
    return new TextDecoder().decode(await this.bytes());
  }

  async json(): Promise<unknown> {
    return JSON.parse(await this.text());
  }

  async cancel(): Promise<void> {
    if (this.#bodyUsed) return;
    this.#bodyUsed = true;
    await call('plugin:http|fetch_cancel_body', { rid: this.bodyRid });
  }
}

interface HostRequestInit {
  method?: string;
  headers?: [string, string][];
  /** Sent as UTF-8. */
  body?: string;
}

/** Requests `url` through the host (GET unless `init` says otherwise); fails with the host's error text. */
export async function fetch(url: string, init: HostRequestInit = {}): Promise<HostResponse> {
  const data = init.body === undefined ? null : Array.from(new TextEncoder().encode(init.body));
  const clientConfig = { method: init.method ?? 'GET', url, headers: init.headers ?? [], data };
  const requestRid = await call<number>('plugin:http|fetch', { clientConfig });
  const answer = await call<FetchSendAnswer>('plugin:http|fetch_send', { rid: requestRid });
  return new ProxiedResponse(answer.status, answer.statusText, answer.url, answer.headers, answer.rid);
}
