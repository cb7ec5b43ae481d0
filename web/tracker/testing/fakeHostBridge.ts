// A stand-in for the host's injected bridge in unit tests: the store commands and the key
// commands on in-memory data, answering after a turn of the event loop as the real
// transport does, with failures on demand. The real host is tested end to end.
import type { BridgeObject, EventSupport, InvokeArgs } from '../../bridge';

interface FakeCall {
  cmd: string;
  args: Record<string, unknown>;
}

type Callback = (response: unknown) => void;

const STORE_RID = 4_021_337_711;

export class FakeHostBridge {
  readonly calls: FakeCall[] = [];
  /** The store's contents in memory, as the host holds them. */
  readonly memory = new Map<string, unknown>();
  /** What the last successful save wrote, as JSON text per key. */
  file: Record<string, string> = {};
  keyring = '';
  /** Further commands a test answers itself (the host's other services). */
  readonly commands = new Map<string, (args: Record<string, unknown>) => unknown>();
  /** Commands that fail with the given error text until removed. */
  readonly failing = new Map<string, string>();
  /** Keys whose set fails with the given error text (a value too large for one call). */
  readonly failingSets = new Map<string, string>();
  private readonly gates = new Map<string, Promise<void>>();
  private readonly callbacks = new Map<number, Callback>();
  private readonly listeners = new Map<number, { event: string; handler: number }>();
  private nextEventId = 1;

  install(): void {
    const bridge: BridgeObject = {
      invoke: (cmd, payload, options) => this.invoke(cmd, payload, options),
      transformCallback: (callback, once = false) => this.transformCallback(callback, once),
      metadata: { currentWindow: { label: 'main' }, currentWebview: { label: 'main' } },
    };
    const events: EventSupport = {
      unregisterListener: (_event, eventId) => {
        const listener = this.listeners.get(eventId);
        if (listener) this.callbacks.delete(listener.handler);
        this.listeners.delete(eventId);
      },
    };
    globalThis.__MIREVO_HOST__ = true;
    globalThis.__MIREVO__ = bridge;
    globalThis.__MIREVO_EVENTS__ = events;
  }

  static uninstall(): void {
    delete globalThis.__MIREVO_HOST__;
    delete globalThis.__MIREVO__;
    delete globalThis.__MIREVO_EVENTS__;
  }

  /** A value the store file held when the host opened it. */
  seed(key: string, value: unknown): void {
    this.memory.set(key, structuredClone(value));
    this.file[key] = JSON.stringify(value);
  }

  /** Holds every call of `cmd` until the returned release runs, as a slow keyring would. */
  hold(cmd: string): () => void {
    let release!: () => void;
    this.gates.set(cmd, new Promise<void>((resolve) => (release = resolve)));
    return () => {
      this.gates.delete(cmd);
      release();
    };
  }

  count(cmd: string): number {
    return this.calls.filter((call) => call.cmd === cmd).length;
  }

  /** The stored value of a key as the file holds it, parsed. */
  fileValue(key: string): unknown {
    const text = this.file[key];
    return text === undefined ? undefined : JSON.parse(text);
  }

  emit(event: string, payload: unknown): void {
    for (const [id, listener] of this.listeners) {
      if (listener.event === event) this.callbacks.get(listener.handler)?.({ event, payload, id });
    }
  }

  private transformCallback(callback: Callback | undefined, once: boolean): number {
    const id = crypto.getRandomValues(new Uint32Array(1))[0];
    this.callbacks.set(id, (response) => {
      if (once) this.callbacks.delete(id);
      callback?.(response);
    });
    return id;
  }

  private async invoke(cmd: string, payload: InvokeArgs = {}, _options?: unknown): Promise<unknown> {
    const args = structuredClone(payload) as Record<string, unknown>;
    this.calls.push({ cmd, args });
    await new Promise((resolve) => setTimeout(resolve, 0));
    await this.gates.get(cmd);
    const failure = this.failing.get(cmd);
    if (failure !== undefined) throw failure;
    const own = this.commands.get(cmd);
    if (own) return own(args);
    return this.answer(cmd, args);
  }

  private checkRid(args: Record<string, unknown>): void {
    if (args.rid !== STORE_RID) throw `The resource id ${String(args.rid)} is invalid.`;
  }

  private answer(cmd: string, args: Record<string, unknown>): unknown {
    const key = args.key as string;
    switch (cmd) {
      case 'plugin:store|load':
        return STORE_RID;
      case 'plugin:store|get':
        this.checkRid(args);
        return [this.memory.get(key) ?? null, this.memory.has(key)];
      case 'plugin:store|set':
        this.checkRid(args);
        if (this.failingSets.has(key)) throw this.failingSets.get(key);
        this.memory.set(key, args.value);
        this.emit('store://change', { path: '/data/lc-data.json', resourceId: STORE_RID, key, value: args.value, exists: true });
        return null;
      case 'plugin:store|delete': {
        this.checkRid(args);
        const removed = this.memory.delete(key);
        if (removed) this.emit('store://change', { path: '/data/lc-data.json', resourceId: STORE_RID, key, value: null, exists: false });
        return removed;
      }
      case 'plugin:store|get_store':
        return args.path === 'lc-data.json' ? STORE_RID : null;
      case 'plugin:store|has':
        this.checkRid(args);
        return this.memory.has(key);
      case 'plugin:store|clear':
      case 'plugin:store|reset':
        this.checkRid(args);
        for (const k of this.memory.keys()) {
          this.emit('store://change', { path: '/data/lc-data.json', resourceId: STORE_RID, key: k, value: null, exists: false });
        }
        this.memory.clear();
        return null;
      case 'plugin:store|keys':
        this.checkRid(args);
        return [...this.memory.keys()];
      case 'plugin:store|values':
        this.checkRid(args);
        return [...this.memory.values()];
      case 'plugin:store|entries':
        this.checkRid(args);
        return [...this.memory.entries()];
      case 'plugin:store|length':
        this.checkRid(args);
        return this.memory.size;
      case 'plugin:store|reload':
        this.checkRid(args);
        if (args.ignoreDefaults === true) this.memory.clear();
        for (const [k, text] of Object.entries(this.file)) this.memory.set(k, JSON.parse(text));
        return null;
      case 'plugin:resources|close':
        this.checkRid(args);
        return null;
      case 'plugin:store|save':
        this.checkRid(args);
        this.file = Object.fromEntries([...this.memory].map(([k, v]) => [k, JSON.stringify(v)]));
        return null;
      case 'plugin:event|listen': {
        const eventId = this.nextEventId++;
        this.listeners.set(eventId, { event: args.event as string, handler: args.handler as number });
        return eventId;
      }
      case 'plugin:event|unlisten':
        return null;
      case 'get_ai_key':
        return this.keyring;
      case 'set_ai_key':
        this.keyring = args.key as string;
        return null;
      default:
        throw `Command ${cmd} not found`;
    }
  }
}

export { STORE_RID };
