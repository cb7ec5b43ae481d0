// Reading what an import of a LeetCode history starts from, writing it as one change to the
// store, and taking it back. Questions tracked meanwhile are left as they are at write time too.
import { runQueued } from './operationQueue';
import { isPlainObject } from './progressShape';
import { readReviewChoices } from './reviewSettings';
import {
  ladderIntervals,
  planHistoryImport,
  type HistoryImportPlan,
  type MediumIntervals,
  type SolvedProblem,
  type SpreadDays,
} from './historyImport';
import { CUSTOM_QUESTIONS_KEY, PROGRESS_KEY } from './trackerKeys';
import { readTrackerValue, writeTrackerValues } from './valueRouting';
import { getStoreHandle } from './sharedStoreHandle';
import { hostPresent } from '../bridge';

/** The values an import replaces, as they were before it (undefined: the key was absent). */
export interface ImportUndo {
  before: { progress: unknown; custom: unknown };
  after: { progress: Record<string, unknown>; custom: unknown[] };
  /** Question ids whose records the import added, and the custom questions it added. */
  recordIds: string[];
  customIds: number[];
}

async function rawValue(key: string): Promise<unknown> {
  // The routing reads a missing key as its fallback; undo needs to know it was missing.
  if (!hostPresent()) {
    const text = localStorage.getItem(key);
    return text === null ? undefined : JSON.parse(text);
  }
  return (await getStoreHandle()).get(key);
}

async function schedulerIntervals(): Promise<MediumIntervals> {
  const choices = await readReviewChoices();
  if (choices.scheduler !== 'fsrs') return ladderIntervals;
  // Loaded on first use, like the detail page does, so Settings does not carry it otherwise.
  const { fsrsMediumIntervals } = await import('./fsrsScheduler');
  return (dates) => fsrsMediumIntervals(dates, choices.desiredRetention);
}

/** The plan for `solved` against the tracker as it is now, under the scheduler in force. */
export function planLeetCodeImport(solved: readonly SolvedProblem[], spreadDays: SpreadDays, now = new Date()): Promise<HistoryImportPlan> {
  return runQueued(async () =>
    planHistoryImport({
      solved,
      progress: await readTrackerValue<Record<string, unknown>>(PROGRESS_KEY, {}),
      customQuestions: await readTrackerValue<unknown[]>(CUSTOM_QUESTIONS_KEY, []),
      intervals: await schedulerIntervals(),
      now,
      spreadDays,
    }),
  );
}

/**
 * Writes the plan's records and custom questions as one change. `backup` runs first, inside
 * the same turn of the queue, so the copy it keeps is the file the import changes.
 */
export function applyLeetCodeImport(plan: HistoryImportPlan, backup: () => Promise<unknown>): Promise<ImportUndo> {
  return runQueued(async () => {
    const beforeProgress = await rawValue(PROGRESS_KEY);
    const beforeCustom = await rawValue(CUSTOM_QUESTIONS_KEY);
    const progress = isPlainObject(beforeProgress) ? { ...beforeProgress } : {};
    const custom = Array.isArray(beforeCustom) ? [...beforeCustom] : [];
    const recordIds: string[] = [];
    for (const record of plan.records) {
      const id = String(record.id);
      if (id in progress) continue; // tracked since the preview: kept as it is
      progress[id] = record;
      recordIds.push(id);
    }
    const customIds: number[] = [];
    const listed = new Set(custom.map((q) => (isPlainObject(q) ? q.id : undefined)));
    for (const question of plan.customQuestions) {
      if (listed.has(question.id) || !recordIds.includes(String(question.id))) continue;
      custom.push(question);
      customIds.push(question.id);
    }
    await backup();
    // The larger value first: the host's delayed save then follows the last change at once.
    await writeTrackerValues([
      [PROGRESS_KEY, progress],
      [CUSTOM_QUESTIONS_KEY, custom],
    ]);
    return { before: { progress: beforeProgress, custom: beforeCustom }, after: { progress, custom }, recordIds, customIds };
  });
}

// Member order carries no meaning (the host writes members sorted), so it is left out.
function canonical(value: unknown): unknown {
  if (Array.isArray(value)) return value.map(canonical);
  if (!isPlainObject(value)) return value;
  return Object.fromEntries(
    Object.keys(value)
      .sort()
      .map((key) => [key, canonical(value[key])]),
  );
}

function sameJson(a: unknown, b: unknown): boolean {
  return JSON.stringify(canonical(a)) === JSON.stringify(canonical(b));
}

/**
 * Takes an import back. Untouched since, the two values return exactly as they were; after
 * other changes only what the import added leaves, and every later change stays.
 */
export function undoLeetCodeImport(undo: ImportUndo): Promise<void> {
  return runQueued(async () => {
    const progressNow = await rawValue(PROGRESS_KEY);
    const customNow = await rawValue(CUSTOM_QUESTIONS_KEY);
    if (sameJson(progressNow, undo.after.progress) && sameJson(customNow, undo.after.custom)) {
      await writeTrackerValues([
        [PROGRESS_KEY, undo.before.progress],
        [CUSTOM_QUESTIONS_KEY, undo.before.custom],
      ]);
      return;
    }
    const progress = isPlainObject(progressNow) ? { ...progressNow } : {};
    for (const id of undo.recordIds) delete progress[id];
    const removed = new Set(undo.customIds);
    const custom = (Array.isArray(customNow) ? customNow : []).filter((q) => !(isPlainObject(q) && removed.has(q.id as number)));
    // A value the import created and that holds nothing now goes, as it was absent before.
    await writeTrackerValues([
      [PROGRESS_KEY, undo.before.progress === undefined && Object.keys(progress).length === 0 ? undefined : progress],
      [CUSTOM_QUESTIONS_KEY, undo.before.custom === undefined && custom.length === 0 ? undefined : custom],
    ]);
  });
}
