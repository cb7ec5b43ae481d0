import { useEffect, useState } from 'preact/hooks';

// A value read once when the page opens, and again whenever `version` changes. Until it
// arrives, and when the read fails, the page keeps what it had and shows no message; an
// answer after the page has gone is dropped.
export function useLoaded<T>(read: () => Promise<T>, initial: T, version = 0): T {
  const [value, setValue] = useState<T>(initial);
  useEffect(() => {
    let shown = true;
    read().then(
      (loaded) => {
        if (shown) setValue(loaded);
      },
      () => {},
    );
    return () => {
      shown = false;
    };
  }, [version]);
  return value;
}
