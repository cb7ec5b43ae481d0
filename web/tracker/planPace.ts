// When a plan ends at a pace, and which pace would end it by a target date. Today counts as a
// study day for what is still open of today's pace.
import { MAX_PACE } from './studyPlan';
import { addCalendarDays, daysBetween } from './studyCalendar';

/** The local day the last question is started: `remaining` not yet started, `doneToday` of
 * today's pace already done. */
export function finishDay(remaining: number, pace: number, doneToday: number, today: string): string {
  const leftToday = Math.max(0, pace - doneToday);
  if (remaining <= leftToday) return today;
  return addCalendarDays(today, Math.ceil((remaining - leftToday) / pace));
}

export type TargetCheck =
  | { kind: 'none' }
  | { kind: 'meets' }
  | { kind: 'misses'; pace: number }
  | { kind: 'unreachable' };

/** Whether the pace meets the target day, and if not the least pace that would. */
export function checkTarget(remaining: number, pace: number, doneToday: number, today: string, target: string | null): TargetCheck {
  if (target === null) return { kind: 'none' };
  if (daysBetween(finishDay(remaining, pace, doneToday, today), target) >= 0) return { kind: 'meets' };
  for (let faster = pace + 1; faster <= MAX_PACE; faster++) {
    if (daysBetween(finishDay(remaining, faster, doneToday, today), target) >= 0) return { kind: 'misses', pace: faster };
  }
  return { kind: 'unreachable' };
}
