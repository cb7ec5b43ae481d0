// The window's solve timer as a page sees it, and a clock that ticks each second while it runs.
import { useEffect, useState } from 'preact/hooks';
import { onTimerChange, readTimer, TIMER_KEY, type SolveTimer } from './solveTimer';

export function useSolveTimer(): { timer: SolveTimer | null; now: number } {
  // Read after the first paint: the build renders the pages without session storage.
  const [timer, setTimer] = useState<SolveTimer | null>(null);
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    setTimer(readTimer());
    const stop = onTimerChange((next) => {
      setTimer(next);
      setNow(Date.now());
    });
    // Another page of the same window in a second document (a reload in progress) may write it.
    const onStorage = (event: StorageEvent) => event.key === TIMER_KEY && setTimer(readTimer());
    window.addEventListener('storage', onStorage);
    return () => {
      stop();
      window.removeEventListener('storage', onStorage);
    };
  }, []);
  const running = timer?.startedAt != null;
  useEffect(() => {
    if (!running) return;
    setNow(Date.now());
    const tick = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(tick);
  }, [running]);
  return { timer, now };
}
