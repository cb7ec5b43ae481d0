// The window's solve timer as a page sees it, and a clock that ticks each second while it runs.
import { useEffect, useState } from 'preact/hooks';
import { elapsedMs, onTimerChange, readTimer, TIMER_KEY, type SolveTimer } from './solveTimer';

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
  // Each tick lands as the shown second turns, however late the first one was set up.
  useEffect(() => {
    if (timer === null || timer.startedAt === null) return;
    let tick: ReturnType<typeof setTimeout>;
    const schedule = () => {
      const at = Date.now();
      setNow(at);
      // Never a burst of tiny waits: a clock may hand out fractions of a millisecond.
      tick = setTimeout(schedule, Math.max(50, Math.ceil(1000 - (elapsedMs(timer, at) % 1000))));
    };
    schedule();
    return () => clearTimeout(tick);
  }, [timer]);
  return { timer, now };
}
