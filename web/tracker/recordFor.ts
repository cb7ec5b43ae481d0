// A question's progress record, or null. Only the map's own members count, so an id can
// never pick up something from the object prototype.
import type { ProgressMap, ProgressRecord } from './progressTypes';

export function recordFor(progress: ProgressMap, id: number): ProgressRecord | null {
  const key = String(id);
  return Object.prototype.hasOwnProperty.call(progress, key) ? (progress[key] ?? null) : null;
}
