import { afterEach, describe, expect, it } from 'vitest';
import type { BridgeObject, EventSupport, InvokeArgs, InvokeOptions } from './hostGlobals';
import { hostPresent, invoke, listen, Resource, transformCallback } from './index';

interface Sent {
  cmd: string;
  payload: InvokeArgs | undefined;
  options: InvokeOptions | undefined;
}

// A stand-in for the injected bridge globals that records what the module hands it.
function installBridge(answer: (cmd: string) => unknown = () => null) {
  const sent: Sent[] = [];
  const log: string[] = [];
  const callbacks = new Map<number, { callback?: (r: unknown) => void; once: boolean }>();
  let nextId = 100;
  const bridge: BridgeObject = {
    invoke: async (cmd, payload, options) => {
      sent.push({ cmd, payload, options });
      log.push(`invoke ${cmd}`);
      const result = answer(cmd);
      if (result instanceof Error) throw result.message;
      return result;
    },
    transformCallback: (callback, once = false) => {
      callbacks.set(++nextId, { callback, once });
      return nextId;
    },
    metadata: { currentWindow: { label: 'main' }, currentWebview: { label: 'main' } },
  };
  const events: EventSupport = {
    unregisterListener: (event, eventId) => log.push(`unregister ${event} ${eventId}`),
  };
  globalThis.__MIREVO_HOST__ = true;
  globalThis.__MIREVO__ = bridge;
  globalThis.__MIREVO_EVENTS__ = events;
  return { sent, log, callbacks };
}

afterEach(() => {
  delete globalThis.__MIREVO_HOST__;
  delete globalThis.__MIREVO__;
  delete globalThis.__MIREVO_EVENTS__;
});

describe('hostPresent', () => {
  it('is false in a plain browser and true once the host flag is set', () => {
    expect(hostPresent()).toBe(false);
    installBridge();
    expect(hostPresent()).toBe(true);
  });
});

describe('invoke', () => {
  it('forwards the command, arguments and options and resolves with the result', async () => {
    const { sent } = installBridge(() => [1, true]);
    await expect(invoke('plugin:store|get', { rid: 3, key: 'k' }, { headers: { a: 'b' } })).resolves.toEqual([1, true]);
    await invoke('get_ai_key');
    expect(sent).toEqual([
      { cmd: 'plugin:store|get', payload: { rid: 3, key: 'k' }, options: { headers: { a: 'b' } } },
      { cmd: 'get_ai_key', payload: {}, options: undefined },
    ]);
  });

  it('rejects with the error value unchanged', async () => {
    installBridge(() => new Error('Command plugin:window|start_dragging not allowed by ACL'));
    await expect(invoke('plugin:window|start_dragging')).rejects.toBe('Command plugin:window|start_dragging not allowed by ACL');
  });

  it('rejects with a clear error when no host is present', async () => {
    await expect(invoke('get_ai_key')).rejects.toThrow('The host bridge is not present.');
  });
});

describe('transformCallback', () => {
  it('registers the callback with the bridge, once false unless asked', () => {
    const { callbacks } = installBridge();
    const callback = (): void => undefined;
    const id = transformCallback(callback);
    const onceId = transformCallback(callback, true);
    expect(callbacks.get(id)).toEqual({ callback, once: false });
    expect(callbacks.get(onceId)?.once).toBe(true);
  });
});

describe('Resource', () => {
  it('reads its id and closes through the resources command', async () => {
    const { sent } = installBridge();
    const resource = new Resource(4_000_000_001);
    expect(resource.rid).toBe(4_000_000_001);
    await resource.close();
    expect(sent).toEqual([{ cmd: 'plugin:resources|close', payload: { rid: 4_000_000_001 }, options: undefined }]);
  });

  it('keeps the id private: reading it through another object throws', () => {
    const getter = Object.getOwnPropertyDescriptor(Resource.prototype, 'rid')?.get;
    expect(() => getter?.call({ rid: 5 })).toThrow(
      new TypeError('Cannot read private member from an object whose class did not declare it'),
    );
    expect(Object.keys(new Resource(5))).toEqual([]);
  });
});

describe('listen', () => {
  it.each([
    ['a label', { target: 'main' }, { kind: 'AnyLabel', label: 'main' }],
    ['a target object', { target: { kind: 'Window', label: 'main' } as const }, { kind: 'Window', label: 'main' }],
    ['no target', undefined, { kind: 'Any' }],
  ])('sends the listen command with %s', async (_name, options, target) => {
    const { sent, callbacks } = installBridge(() => 17);
    const received: unknown[] = [];
    await listen('store://change', (event) => received.push(event), options);
    const args = sent[0].payload as { event: string; target: unknown; handler: number };
    expect(sent[0].cmd).toBe('plugin:event|listen');
    expect(args.event).toBe('store://change');
    expect(args.target).toEqual(target);
    callbacks.get(args.handler)?.callback?.({ event: 'store://change', payload: 1, id: 17 });
    expect(received).toEqual([{ event: 'store://change', payload: 1, id: 17 }]);
  });

  it('stops listening by dropping the page record first, then telling the host', async () => {
    const { sent, log } = installBridge((cmd) => (cmd === 'plugin:event|listen' ? 9 : null));
    const unlisten = await listen('store://change', () => undefined);
    await unlisten();
    expect(log).toEqual(['invoke plugin:event|listen', 'unregister store://change 9', 'invoke plugin:event|unlisten']);
    expect(sent[1].payload).toEqual({ event: 'store://change', eventId: 9 });
  });
});
