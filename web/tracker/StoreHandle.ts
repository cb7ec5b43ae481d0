import { invoke, listen, Resource, type UnlistenFn } from '../bridge';

interface StoreChangePayload {
  path: string;
  resourceId: number | null;
  key: string;
  value: unknown;
  exists: boolean;
}

interface StoreLoadOptions {
  [option: string]: unknown;
}

interface StoreReloadOptions {
  ignoreDefaults?: boolean;
}

const CHANGE_EVENT = 'store://change';

// The page side of one open store in the host; every method is one store command.
export class StoreHandle extends Resource {
  static async load(path: string, options?: StoreLoadOptions): Promise<StoreHandle> {
    const args = options === undefined ? { path } : { path, options };
    return new StoreHandle(await invoke<number>('plugin:store|load', args));
  }

  static async get(path: string): Promise<StoreHandle | null> {
    const rid = await invoke<number | null>('plugin:store|get_store', { path });
    return rid === null ? null : new StoreHandle(rid);
  }

  async set(key: string, value: unknown): Promise<void> {
    await invoke<null>('plugin:store|set', { rid: this.rid, key, value });
  }

  async get<T = unknown>(key: string): Promise<T | undefined> {
    const [value, exists] = await invoke<[T, boolean]>('plugin:store|get', { rid: this.rid, key });
    return exists ? value : undefined;
  }

  async has(key: string): Promise<boolean> {
    return invoke<boolean>('plugin:store|has', { rid: this.rid, key });
  }

  async delete(key: string): Promise<boolean> {
    return invoke<boolean>('plugin:store|delete', { rid: this.rid, key });
  }

  async clear(): Promise<void> {
    await invoke<null>('plugin:store|clear', { rid: this.rid });
  }

  async reset(): Promise<void> {
    await invoke<null>('plugin:store|reset', { rid: this.rid });
  }

  async keys(): Promise<string[]> {
    return invoke<string[]>('plugin:store|keys', { rid: this.rid });
  }

  async values<T = unknown>(): Promise<T[]> {
    return invoke<T[]>('plugin:store|values', { rid: this.rid });
  }

  async entries<T = unknown>(): Promise<Array<[key: string, value: T]>> {
    return invoke<Array<[string, T]>>('plugin:store|entries', { rid: this.rid });
  }

  async length(): Promise<number> {
    return invoke<number>('plugin:store|length', { rid: this.rid });
  }

  async reload(options?: StoreReloadOptions): Promise<void> {
    await invoke<null>('plugin:store|reload', { rid: this.rid, ...options });
  }

  async save(): Promise<void> {
    await invoke<null>('plugin:store|save', { rid: this.rid });
  }

  // Calls back with the key's new value, or with nothing when the key was removed.
  async onKeyChange<T = unknown>(key: string, callback: (value: T | undefined) => void): Promise<UnlistenFn> {
    return listen<StoreChangePayload>(CHANGE_EVENT, ({ payload }) => {
      if (payload.resourceId === this.rid && payload.key === key) {
        callback(payload.exists ? (payload.value as T) : undefined);
      }
    });
  }

  async onChange<T = unknown>(callback: (key: string, value: T | undefined) => void): Promise<UnlistenFn> {
    return listen<StoreChangePayload>(CHANGE_EVENT, ({ payload }) => {
      if (payload.resourceId === this.rid) {
        callback(payload.key, payload.exists ? (payload.value as T) : undefined);
      }
    });
  }
}
