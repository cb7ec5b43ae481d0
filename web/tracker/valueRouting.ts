import { hostPresent } from '../bridge';
import { getStoreHandle } from './sharedStoreHandle';

type JsonKind = 'null' | 'array' | 'object' | 'string' | 'number' | 'boolean' | 'other';

function kindOf(value: unknown): JsonKind {
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'array';
  const type = typeof value;
  return type === 'object' || type === 'string' || type === 'number' || type === 'boolean' ? type : 'other';
}

// A stored value of another JSON kind than its fallback (an array where a map belongs, a
// bare number) would crash the pages that read it, so it reads as the fallback too.
function orFallback<T>(value: unknown, fallback: T): T {
  return value !== undefined && kindOf(value) === kindOf(fallback) ? (value as T) : fallback;
}

function readLocal<T>(key: string, fallback: T): T {
  try {
    const text = localStorage.getItem(key);
    if (text === null || text === '') return fallback;
    return orFallback(JSON.parse(text), fallback);
  } catch {
    return fallback;
  }
}

export async function readTrackerValue<T>(key: string, fallback: T): Promise<T> {
  if (!hostPresent()) return readLocal(key, fallback);
  const handle = await getStoreHandle();
  return orFallback(await handle.get(key), fallback);
}

// Resolves once the value is in the store file (host) or in local storage (browser).
export function writeTrackerValue(key: string, value: unknown): Promise<void> {
  return writeTrackerValues([[key, value]]);
}

function restoreLocal(before: readonly (readonly [string, string | null])[]): void {
  for (const [key, text] of before) {
    try {
      if (text === null) localStorage.removeItem(key);
      else localStorage.setItem(key, text);
    } catch {
      // The write's own failure is what the caller needs to see.
    }
  }
}

/**
 * Writes several values as one change (undefined deletes a key): resolves once all of them are
 * in the store file (host) or in local storage (browser); when any of them fails, every one is
 * put back as it was, so an import or a restore lands whole or not at all.
 */
export async function writeTrackerValues(entries: readonly (readonly [string, unknown])[]): Promise<void> {
  if (!hostPresent()) {
    const before = entries.map(([key]) => [key, localStorage.getItem(key)] as const);
    try {
      for (const [key, value] of entries) {
        if (value === undefined) localStorage.removeItem(key);
        else localStorage.setItem(key, JSON.stringify(value));
      }
    } catch (failure) {
      restoreLocal(before);
      throw failure;
    }
    return;
  }
  const handle = await getStoreHandle();
  const before: [string, unknown][] = [];
  for (const [key] of entries) before.push([key, await handle.get(key)]);
  try {
    for (const [key, value] of entries) {
      if (value === undefined) await handle.delete(key);
      else await handle.set(key, value);
    }
    await handle.save();
  } catch (failure) {
    // A failed write must not stay in memory: the next save of any value would then write a
    // change whose operation was reported as failed. An auto-save may have written part of
    // it meanwhile, so what was there goes back to the file too.
    try {
      for (const [key, value] of before) {
        if (value === undefined) await handle.delete(key);
        else await handle.set(key, value);
      }
      if (entries.length > 1) await handle.save();
    } catch {
      // The write's own failure is what the caller needs to see.
    }
    throw failure;
  }
}
