// The plan: which list is followed, how many new questions a day, by when, and whether new
// questions wait while many reviews are due. Stored under a key of its own; older builds
// ignore it.
import { runQueued } from './operationQueue';
import { isPlainObject } from './progressShape';
import { STUDY_PLAN_KEY } from './trackerKeys';
import { readTrackerValue, writeTrackerValue } from './valueRouting';

export interface StudyPlan {
  /** A list id ("all", "blind-75", "leetcode-75", "top-interview-150" or a user list's), or null. */
  listId: string | null;
  pace: number;
  /** "YYYY-MM-DD", local calendar day, or null. */
  targetDate: string | null;
  /** New questions wait while more than this many reviews are due; null: never. */
  holdAbove: number | null;
}

export const DEFAULT_PACE = 2;
export const MAX_PACE = 50;
export const DEFAULT_STUDY_PLAN: StudyPlan = { listId: null, pace: DEFAULT_PACE, targetDate: null, holdAbove: null };

const DAY = /^\d{4}-\d{2}-\d{2}$/;
const isWhole = (value: unknown, min: number, max: number): value is number =>
  typeof value === 'number' && Number.isInteger(value) && value >= min && value <= max;

/** What a stored plan says; each member that cannot be read takes its default. */
export function studyPlanOf(stored: unknown): StudyPlan {
  if (!isPlainObject(stored)) return DEFAULT_STUDY_PLAN;
  return {
    listId: typeof stored.listId === 'string' && stored.listId !== '' ? stored.listId : null,
    pace: isWhole(stored.pace, 1, MAX_PACE) ? stored.pace : DEFAULT_PACE,
    targetDate: typeof stored.targetDate === 'string' && DAY.test(stored.targetDate) ? stored.targetDate : null,
    holdAbove: isWhole(stored.holdAbove, 0, 10_000) ? stored.holdAbove : null,
  };
}

export function getStudyPlan(): Promise<StudyPlan> {
  return runQueued(async () => studyPlanOf(await readTrackerValue<unknown>(STUDY_PLAN_KEY, {})));
}

export function saveStudyPlan(plan: StudyPlan): Promise<StudyPlan> {
  return runQueued(async () => {
    const checked = studyPlanOf(plan);
    await writeTrackerValue(STUDY_PLAN_KEY, checked);
    return checked;
  });
}
