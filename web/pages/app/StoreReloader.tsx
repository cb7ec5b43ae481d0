// Listens for the host's "store://replaced" and reloads the page when it comes (see
// storeReplaced.ts). Draws nothing.
import { useEffect } from 'preact/hooks';
import { hostPresent, listen } from '../../bridge';
import { reloadWhenIdle, STORE_REPLACED_EVENT } from './storeReplaced';

export function StoreReloader() {
  useEffect(() => {
    if (!hostPresent()) return;
    let stop: (() => Promise<void>) | undefined;
    let cancelWait: (() => void) | undefined;
    let gone = false;
    listen<unknown>(STORE_REPLACED_EVENT, () => {
      cancelWait?.();
      cancelWait = reloadWhenIdle(document, () => location.reload());
    }).then(
      (unlisten) => {
        if (gone) void unlisten();
        else stop = unlisten;
      },
      () => {
        // Without the listener the pages show the new data at their next load.
      },
    );
    return () => {
      gone = true;
      cancelWait?.();
      void stop?.();
    };
  }, []);
  return null;
}
