// Writes a page holds back for a moment (notes are saved 800 ms after the last key) register
// here, so that anything about to drop the document (a reload when another machine's data
// arrives) has them written first.
type Flush = () => Promise<void>;

const flushes = new Set<Flush>();

/** Registers a way to write what is held back now; answers the way to unregister it. */
export function holdPendingWrites(flush: Flush): () => void {
  flushes.add(flush);
  return () => flushes.delete(flush);
}

/** Writes everything held back; resolves when all have settled, failed ones included. */
export async function flushPendingWrites(): Promise<void> {
  await Promise.allSettled([...flushes].map((flush) => flush()));
}
