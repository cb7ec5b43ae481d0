// Export and import of the whole tracker, in the host and in a browser alike: the values go
// through the value routing, so an import lands where every other change does.
import { mergeSummaryText, mergeTracker, type MergeSummary } from './mergeTracker';
import { notesMarkdown } from './notesMarkdown';
import { ankiNotesText } from './ankiExport';
import { getTrackedQuestions } from './customQuestions';
import { runQueued } from './operationQueue';
import { parseTrackerFile, trackerFileText, type TrackerValues } from './trackerFile';
import { CUSTOM_QUESTIONS_KEY, DELETED_KEY, PROGRESS_KEY, SETTINGS_KEY } from './trackerKeys';
import { marksAfterChange } from './deletionMarks';
import { readTrackerValue, writeTrackerValues } from './valueRouting';
import { nowTimestamp } from './scheduling';

async function readAll(): Promise<Required<TrackerValues>> {
  return {
    [PROGRESS_KEY]: await readTrackerValue<Record<string, unknown>>(PROGRESS_KEY, {}),
    [CUSTOM_QUESTIONS_KEY]: await readTrackerValue<unknown[]>(CUSTOM_QUESTIONS_KEY, []),
    [SETTINGS_KEY]: await readTrackerValue<Record<string, unknown>>(SETTINGS_KEY, {}),
  };
}

/** The whole tracker as the export file's text (no AI key). */
export function exportTrackerText(): Promise<string> {
  return runQueued(async () => trackerFileText(await readAll(), nowTimestamp()));
}

/** Every note as one Markdown text. */
export async function exportNotesText(): Promise<string> {
  const questions = await getTrackedQuestions();
  const progress = await runQueued(() => readTrackerValue<Record<string, unknown>>(PROGRESS_KEY, {}));
  return notesMarkdown(progress, questions);
}

/** Every review as the review-log CSV other spaced-repetition tools read. */
export async function exportReviewLogText(): Promise<string> {
  const { reviewLogCsv } = await import('./reviewLogExport');
  return reviewLogCsv(await runQueued(() => readTrackerValue<Record<string, unknown>>(PROGRESS_KEY, {})));
}

/** Every tracked question as a note of the flashcard program's text import. */
export async function exportAnkiText(): Promise<string> {
  const questions = await getTrackedQuestions();
  const progress = await runQueued(() => readTrackerValue<Record<string, unknown>>(PROGRESS_KEY, {}));
  return ankiNotesText(progress, questions);
}

export interface ImportPlan {
  theirs: TrackerValues;
  summary: MergeSummary;
  summaryText: string;
}

/** Checks a file whole and says what importing it would do; nothing is changed. */
export function planImport(text: string): Promise<{ ok: true; plan: ImportPlan } | { ok: false; error: string }> {
  return runQueued(async () => {
    const checked = parseTrackerFile(text);
    if (!checked.ok) return checked;
    const { summary } = mergeTracker(await readAll(), checked.values);
    return { ok: true, plan: { theirs: checked.values, summary, summaryText: mergeSummaryText(summary) } };
  });
}

/**
 * Reads another tracker's CSV whole and says what importing it would do, as the data import
 * does; nothing is changed. Lines naming no known question are listed and left out.
 */
export async function planOtherTrackerImport(text: string): Promise<{ ok: true; plan: ImportPlan } | { ok: false; error: string }> {
  const { readOtherTracker } = await import('./otherTrackerImport');
  const questions = await getTrackedQuestions();
  return runQueued(async () => {
    const read = readOtherTracker(text, questions);
    if (!read.ok) return read;
    const { reading } = read;
    const { summary } = mergeTracker(await readAll(), reading.values);
    const count = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;
    let summaryText = `${count(reading.reviews, 'review', 'reviews')} of ${count(reading.questions, 'question', 'questions')}: ${mergeSummaryText(summary)}.`;
    if (reading.duplicates > 0) summaryText += ` ${count(reading.duplicates, 'duplicate line', 'duplicate lines')} counted once.`;
    if (reading.skipped.length > 0) {
      const shown = reading.skipped.slice(0, 5).join('; ');
      const more = reading.skipped.length > 5 ? `; and ${reading.skipped.length - 5} more` : '';
      summaryText += ` Left out: ${shown}${more}.`;
    }
    return { ok: true, plan: { theirs: reading.values, summary, summaryText } };
  });
}

/** Merges the checked file into the tracker as it is now (it may have changed since the plan). */
export function applyImport(plan: ImportPlan): Promise<MergeSummary> {
  return runQueued(async () => {
    const { values, summary } = mergeTracker(await readAll(), plan.theirs);
    // All three or none: an import that stops half way would leave questions without their progress.
    await writeTrackerValues([
      [CUSTOM_QUESTIONS_KEY, values[CUSTOM_QUESTIONS_KEY]],
      [SETTINGS_KEY, values[SETTINGS_KEY]],
      [PROGRESS_KEY, values[PROGRESS_KEY]],
    ]);
    return summary;
  });
}

/** Puts a backup's values in place of the tracker's (the host has already kept the old file). */
export function restoreTrackerValues(backup: Record<string, unknown>): Promise<void> {
  return runQueued(async () => {
    const fallbacks: Record<string, unknown> = { [CUSTOM_QUESTIONS_KEY]: [], [SETTINGS_KEY]: {}, [PROGRESS_KEY]: {} };
    const restored = Object.fromEntries(Object.entries(fallbacks).map(([key, fallback]) => [key, backup[key] ?? fallback]));
    // What the restore removes is marked, so another machine's copy merged in meanwhile or
    // later does not bring it back; marks and values land as one change.
    const marks = marksAfterChange(await readTrackerValue<unknown>(DELETED_KEY, {}), await readAll(), restored, nowTimestamp());
    await writeTrackerValues([[DELETED_KEY, marks], ...Object.entries(restored)]);
  });
}
