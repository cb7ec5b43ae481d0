// Listens for the host's "store://replaced" and reloads the page when it comes (see
// storeReplaced.ts). Draws nothing.
import { useRef } from 'preact/hooks';
import { reloadWhenIdle, STORE_REPLACED_EVENT } from './storeReplaced';
import { useHostEvent } from './useHostEvent';

export function StoreReloader() {
  const cancelWait = useRef<(() => void) | undefined>(undefined);
  useHostEvent<unknown>(
    STORE_REPLACED_EVENT,
    () => {
      cancelWait.current?.();
      cancelWait.current = reloadWhenIdle(document, () => location.reload());
    },
    () => cancelWait.current?.(),
  );
  return null;
}
