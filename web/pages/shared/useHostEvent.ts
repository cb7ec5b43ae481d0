// Listens to a host event for as long as the component is mounted. The listener is set up
// asynchronously, so an unmount that comes first still unlistens once it is in place.
import { useEffect, useRef } from 'preact/hooks';
import { hostPresent, listen, type BridgeEvent } from '../../bridge';

export function useHostEvent<T>(event: string, handler: (event: BridgeEvent<T>) => void, onUnmount?: () => void): void {
  // The latest handler, so a re-render does not listen again.
  const latest = useRef(handler);
  latest.current = handler;
  const unmount = useRef(onUnmount);
  unmount.current = onUnmount;

  useEffect(() => {
    if (!hostPresent()) return;
    let stop: (() => Promise<void>) | undefined;
    let gone = false;
    listen<T>(event, (received) => latest.current(received)).then(
      (unlisten) => {
        if (gone) void unlisten();
        else stop = unlisten;
      },
      () => {
        // Without the listener the pages work as before, showing new data at their next load.
      },
    );
    return () => {
      gone = true;
      unmount.current?.();
      void stop?.();
    };
  }, [event]);
}
