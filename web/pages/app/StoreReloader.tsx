// Listens for the host's "store://replaced" and reloads the page when it comes (see
// storeReplaced.ts). Draws nothing.
import { useRef } from 'preact/hooks';
import { flushPendingWrites } from '../../tracker';
import { reloadWhenIdle, STORE_REPLACED_EVENT } from './storeReplaced';
import { useHostEvent } from '../shared/useHostEvent';

export function StoreReloader() {
  const cancelWait = useRef<(() => void) | undefined>(undefined);
  useHostEvent<unknown>(
    STORE_REPLACED_EVENT,
    () => {
      cancelWait.current?.();
      // Text typed in the last moment is written before the document goes.
      cancelWait.current = reloadWhenIdle(document, () => void flushPendingWrites().finally(() => location.reload()));
    },
    () => cancelWait.current?.(),
  );
  return null;
}
