// Tracker operations read a whole value, wait on storage and write it back; run one after
// another per document so overlapping operations (a notes save during a review) never
// overwrite each other's change.
export type Queue = <T>(operation: () => Promise<T>) => Promise<T>;

function createQueue(): Queue {
  let tail: Promise<unknown> = Promise.resolve();
  return <T>(operation: () => Promise<T>): Promise<T> => {
    const result = tail.then(operation);
    tail = result.catch(() => undefined);
    return result;
  };
}

/** The store's queue: every read and write of the store file's tracker values. */
export const runQueued: Queue = createQueue();

/**
 * The key's own queue. A keyring may take seconds to answer; its calls keep their order here
 * without holding up progress and notes, which never touch the key.
 */
export const runKeyQueued: Queue = createQueue();
