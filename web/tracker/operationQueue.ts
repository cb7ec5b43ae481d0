// Tracker operations read a whole value, wait on storage and write it back; run one after
// another per document so overlapping operations (a notes save during a review) never
// overwrite each other's change.
let tail: Promise<unknown> = Promise.resolve();

export function runQueued<T>(operation: () => Promise<T>): Promise<T> {
  const result = tail.then(operation);
  tail = result.catch(() => undefined);
  return result;
}
