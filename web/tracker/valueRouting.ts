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
export async function writeTrackerValue(key: string, value: unknown): Promise<void> {
  if (!hostPresent()) {
    localStorage.setItem(key, JSON.stringify(value));
    return;
  }
  const handle = await getStoreHandle();
  const before = await handle.get(key);
  await handle.set(key, value);
  try {
    await handle.save();
  } catch (failure) {
    // A failed save must not leave the change in memory: the next save of any value would
    // then write a change whose operation was reported as failed.
    try {
      if (before === undefined) await handle.delete(key);
      else await handle.set(key, before);
    } catch {
      // The save's failure is what the caller needs to see.
    }
    throw failure;
  }
}

/**
 * Several values as one change: in the host every key is set (or deleted, for undefined) and
 * the file is written once, so it never holds some of them without the others; a failure puts
 * every key back as it was.
 */
export async function writeTrackerValues(values: ReadonlyArray<readonly [key: string, value: unknown]>): Promise<void> {
  if (!hostPresent()) {
    const before = values.map(([key]) => [key, localStorage.getItem(key)] as const);
    try {
      for (const [key, value] of values) {
        if (value === undefined) localStorage.removeItem(key);
        else localStorage.setItem(key, JSON.stringify(value));
      }
    } catch (failure) {
      for (const [key, text] of before) {
        try {
          if (text === null) localStorage.removeItem(key);
          else localStorage.setItem(key, text);
        } catch {
          // The write's own failure is what the caller needs to see.
        }
      }
      throw failure;
    }
    return;
  }
  const handle = await getStoreHandle();
  const before: (readonly [string, unknown])[] = [];
  for (const [key] of values) before.push([key, await handle.get(key)]);
  try {
    for (const [key, value] of values) {
      if (value === undefined) await handle.delete(key);
      else await handle.set(key, value);
    }
    await handle.save();
  } catch (failure) {
    try {
      for (const [key, value] of before) {
        if (value === undefined) await handle.delete(key);
        else await handle.set(key, value);
      }
    } catch {
      // The write's own failure is what the caller needs to see.
    }
    throw failure;
  }
}
