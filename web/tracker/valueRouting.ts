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

/** A value as an operation read it. */
export interface TrackerRead<T> {
  value: T;
  /** What the store file held under the key (undefined when absent), when the host answered. */
  readonly held?: { readonly value: unknown };
}

export async function readTrackerEntry<T>(key: string, fallback: T): Promise<TrackerRead<T>> {
  if (!hostPresent()) return { value: readLocal(key, fallback) };
  const handle = await getStoreHandle();
  const stored = await handle.get(key);
  return { value: orFallback(stored, fallback), held: { value: stored } };
}

export async function readTrackerValue<T>(key: string, fallback: T): Promise<T> {
  return (await readTrackerEntry(key, fallback)).value;
}

/**
 * Resolves once the value is in the store file (host) or in local storage (browser). `read` is
 * the key's value as the same queued operation just read it: what a failed write puts back,
 * without asking the host for it again.
 */
export function writeTrackerValue(key: string, value: unknown, read?: TrackerRead<unknown>): Promise<void> {
  return writeTrackerValues([[key, value]], read?.held ? new Map([[key, read.held.value]]) : undefined);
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
 * put back as it was, so an import or a restore lands whole or not at all. `held` gives what the
 * store file holds for keys the caller has just read.
 */
export async function writeTrackerValues(
  entries: readonly (readonly [string, unknown])[],
  held?: ReadonlyMap<string, unknown>,
): Promise<void> {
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
  for (const [key] of entries) before.push([key, held?.has(key) ? held.get(key) : await handle.get(key)]);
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
