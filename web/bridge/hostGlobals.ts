// The globals the host's injected scripts define before any page script runs. In a plain
// browser none of them exist.

export type InvokeArgs = Record<string, unknown> | number[] | ArrayBuffer | ArrayBufferView;

export interface InvokeOptions {
  headers?: HeadersInit;
}

interface BridgeMetadata {
  currentWindow: { label: string };
  currentWebview: { label: string };
}

export interface BridgeObject {
  invoke(cmd: string, payload?: InvokeArgs, options?: InvokeOptions): Promise<unknown>;
  transformCallback(callback?: (response: unknown) => void, once?: boolean): number;
  readonly metadata: BridgeMetadata;
}

export interface EventSupport {
  unregisterListener(event: string, eventId: number): void;
}

declare global {
  // eslint-disable-next-line no-var
  var __MIREVO_HOST__: boolean | undefined;
  // eslint-disable-next-line no-var
  var __MIREVO__: BridgeObject | undefined;
  // eslint-disable-next-line no-var
  var __MIREVO_EVENTS__: EventSupport | undefined;
}

export function bridgeObject(): BridgeObject {
  const bridge = globalThis.__MIREVO__;
  if (!bridge) throw new Error('The host bridge is not present.');
  return bridge;
}

export function eventSupport(): EventSupport {
  const events = globalThis.__MIREVO_EVENTS__;
  if (!events) throw new Error('The host bridge is not present.');
  return events;
}
