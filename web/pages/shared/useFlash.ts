import { useEffect, useRef, useState } from 'preact/hooks';

// A brief "done" mark: `flash()` turns it on for `ms`, restarting the time if it is already on.
// A flash asked for after the page has gone (a save finishing late) is dropped.
export function useFlash(ms: number): [boolean, () => void] {
  const [on, setOn] = useState(false);
  const alive = useRef(true);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
      clearTimeout(timer.current);
    };
  }, []);

  function flash() {
    if (!alive.current) return;
    setOn(true);
    clearTimeout(timer.current);
    timer.current = setTimeout(() => {
      if (alive.current) setOn(false);
    }, ms);
  }

  return [on, flash];
}
