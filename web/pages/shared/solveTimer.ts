// The solve timer: one per window, for one question at a time. Its state lives in session
// storage, so it keeps running across pages and a reload of the window, and every page of
// the window (the navigation's indicator among them) hears of each change.

export interface SolveTimer {
  questionId: number;
  title: string;
  /** When the running stretch began (ms since the epoch); null while paused. */
  startedAt: number | null;
  /** Time counted before the running stretch, in ms. */
  elapsedMs: number;
}

export const TIMER_KEY = 'mirevo-solve-timer';
const CHANGE_EVENT = 'mirevo-solve-timer-change';

export function startTimer(questionId: number, title: string, now: number): SolveTimer {
  return { questionId, title, startedAt: now, elapsedMs: 0 };
}

export function pauseTimer(timer: SolveTimer, now: number): SolveTimer {
  if (timer.startedAt === null) return timer;
  return { ...timer, startedAt: null, elapsedMs: elapsedMs(timer, now) };
}

export function resumeTimer(timer: SolveTimer, now: number): SolveTimer {
  return timer.startedAt === null ? { ...timer, startedAt: now } : timer;
}

/** Time counted so far; a clock set back never makes it shrink below what was counted. */
export function elapsedMs(timer: SolveTimer, now: number): number {
  return timer.elapsedMs + (timer.startedAt === null ? 0 : Math.max(0, now - timer.startedAt));
}

/** Whole seconds, as a review stores them. */
export function elapsedSeconds(timer: SolveTimer, now: number): number {
  return Math.round(elapsedMs(timer, now) / 1000);
}

/** "4:05" or "1:02:09". */
export function clockText(ms: number): string {
  const total = Math.floor(ms / 1000);
  const pad = (n: number) => String(n).padStart(2, '0');
  const hours = Math.floor(total / 3600);
  const minutes = Math.floor((total % 3600) / 60);
  const seconds = total % 60;
  return hours > 0 ? `${hours}:${pad(minutes)}:${pad(seconds)}` : `${minutes}:${pad(seconds)}`;
}

/** A stored timer, or null when there is none or it is not one this build wrote. */
export function timerOf(text: string | null): SolveTimer | null {
  if (text === null) return null;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof value !== 'object' || value === null) return null;
  const { questionId, title, startedAt, elapsedMs: counted } = value as Record<string, unknown>;
  const finite = (n: unknown): n is number => typeof n === 'number' && Number.isFinite(n) && n >= 0;
  if (!Number.isInteger(questionId) || typeof title !== 'string' || !finite(counted)) return null;
  if (startedAt !== null && !finite(startedAt)) return null;
  return { questionId: questionId as number, title, startedAt, elapsedMs: counted };
}

export function readTimer(): SolveTimer | null {
  try {
    return timerOf(sessionStorage.getItem(TIMER_KEY));
  } catch {
    return null;
  }
}

/** Stores the timer (null: none) and tells this window's pages. */
export function writeTimer(timer: SolveTimer | null): void {
  try {
    if (timer === null) sessionStorage.removeItem(TIMER_KEY);
    else sessionStorage.setItem(TIMER_KEY, JSON.stringify(timer));
  } catch {
    // Without session storage the timer still tells the open page; it ends with it.
  }
  window.dispatchEvent(new CustomEvent(CHANGE_EVENT, { detail: timer }));
}

/** Calls `listener` with the timer after each change; returns the unsubscribe. */
export function onTimerChange(listener: (timer: SolveTimer | null) => void): () => void {
  const handler = (event: Event) => listener((event as CustomEvent<SolveTimer | null>).detail);
  window.addEventListener(CHANGE_EVENT, handler);
  return () => window.removeEventListener(CHANGE_EVENT, handler);
}

/** The time field's text for a timer's seconds: whole minutes, at least 1 once it ran. */
export function minutesText(seconds: number | null): string {
  if (seconds === null) return '';
  return String(Math.max(1, Math.round(seconds / 60)));
}

/** The largest time a review may carry: a day. */
export const MAX_DURATION_SECONDS = 86_400;

/**
 * The seconds a review stores from the dialog's time field: the timer's exact seconds while the
 * field still shows them, else the typed minutes; null for an empty field. Undefined when the
 * text is no usable time, which the dialog reports instead of scheduling.
 */
export function durationFromField(text: string, prefill: string, timerSeconds: number | null): number | null | undefined {
  const trimmed = text.trim();
  if (trimmed === '') return null;
  if (timerSeconds !== null && trimmed === prefill) return Math.min(timerSeconds, MAX_DURATION_SECONDS);
  if (!/^\d+(\.\d+)?$/.test(trimmed)) return undefined;
  const seconds = Math.round(Number(trimmed) * 60);
  return seconds > 0 && seconds <= MAX_DURATION_SECONDS ? seconds : undefined;
}
