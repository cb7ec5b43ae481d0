import { eventSupport } from './hostGlobals';
import { invoke } from './invoke';
import { transformCallback } from './transformCallback';

type BridgeEventTarget =
  | { kind: 'Any' }
  | { kind: 'AnyLabel'; label: string }
  | { kind: 'App' }
  | { kind: 'Window'; label: string }
  | { kind: 'Webview'; label: string }
  | { kind: 'WebviewWindow'; label: string };

export interface BridgeEvent<T> {
  event: string;
  payload: T;
  id: number;
}

type EventHandler<T> = (event: BridgeEvent<T>) => void;

interface ListenOptions {
  target?: string | BridgeEventTarget;
}

export type UnlistenFn = () => Promise<void>;

function targetOf(options?: ListenOptions): BridgeEventTarget {
  const target = options?.target;
  if (typeof target === 'string') return { kind: 'AnyLabel', label: target };
  return target ?? { kind: 'Any' };
}

export async function listen<T>(event: string, handler: EventHandler<T>, options?: ListenOptions): Promise<UnlistenFn> {
  const eventId = await invoke<number>('plugin:event|listen', {
    event,
    target: targetOf(options),
    handler: transformCallback(handler),
  });
  return async () => {
    // The page's own record goes first, so no event can reach the handler after this call.
    eventSupport().unregisterListener(event, eventId);
    await invoke<null>('plugin:event|unlisten', { event, eventId });
  };
}
