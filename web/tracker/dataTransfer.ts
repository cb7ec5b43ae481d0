// Export and import of the whole tracker, in the host and in a browser alike: the values go
// through the value routing, so an import lands where every other change does.
import { mergeSummaryText, mergeTracker, type MergeSummary } from './mergeTracker';
import { notesMarkdown } from './notesMarkdown';
import { ankiNotesText } from './ankiExport';
import { getTrackedQuestions } from './customQuestions';
import { runQueued } from './operationQueue';
import { parseTrackerFile, trackerFileText, type TrackerValues } from './trackerFile';
import { CUSTOM_QUESTIONS_KEY, DELETED_KEY, PROGRESS_KEY, SETTINGS_KEY, STUDY_LISTS_KEY, STUDY_PLAN_KEY } from './trackerKeys';
import { isPlainObject } from './progressShape';
import { mergeStudyLists } from './studyListsMerge';
import { studyPlanOf } from './studyPlan';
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

// The study lists and the plan travel beside the three values; older builds ignore them.
async function readStudy(): Promise<Record<string, unknown>> {
  const study: Record<string, unknown> = { [STUDY_LISTS_KEY]: await readTrackerValue<Record<string, unknown>>(STUDY_LISTS_KEY, {}) };
  const plan = await readTrackerValue<Record<string, unknown>>(STUDY_PLAN_KEY, {});
  if (Object.keys(plan).length > 0) study[STUDY_PLAN_KEY] = plan;
  return study;
}

/** The study values a checked file carries: lists and a plan, each only when readable. */
function studyOf(text: string): Record<string, unknown> {
  const parsed: unknown = JSON.parse(text);
  const study: Record<string, unknown> = {};
  if (!isPlainObject(parsed)) return study;
  if (isPlainObject(parsed[STUDY_LISTS_KEY])) study[STUDY_LISTS_KEY] = parsed[STUDY_LISTS_KEY];
  if (isPlainObject(parsed[STUDY_PLAN_KEY])) study[STUDY_PLAN_KEY] = studyPlanOf(parsed[STUDY_PLAN_KEY]);
  return study;
}

/** The lists joined; the plan here stays unless there is none, then the file's is taken. */
async function mergedStudy(theirs: Record<string, unknown>): Promise<{ entries: [string, unknown][]; added: number }> {
  const entries: [string, unknown][] = [];
  const { lists, added } = mergeStudyLists(await readTrackerValue<unknown>(STUDY_LISTS_KEY, {}), theirs[STUDY_LISTS_KEY]);
  if (theirs[STUDY_LISTS_KEY] !== undefined) entries.push([STUDY_LISTS_KEY, lists]);
  const here = studyPlanOf(await readTrackerValue<unknown>(STUDY_PLAN_KEY, {}));
  if (here.listId === null && theirs[STUDY_PLAN_KEY] !== undefined) entries.push([STUDY_PLAN_KEY, theirs[STUDY_PLAN_KEY]]);
  return { entries, added };
}

const listsAddedText = (added: number) => (added > 0 ? `, ${added} ${added === 1 ? 'list' : 'lists'} added` : '');

/** The whole tracker as the export file's text (no AI key). */
export function exportTrackerText(): Promise<string> {
  return runQueued(async () => trackerFileText(await readAll(), nowTimestamp(), await readStudy()));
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
  study: Record<string, unknown>;
  summary: MergeSummary;
  summaryText: string;
}

/** Checks a file whole and says what importing it would do; nothing is changed. */
export function planImport(text: string): Promise<{ ok: true; plan: ImportPlan } | { ok: false; error: string }> {
  return runQueued(async () => {
    const checked = parseTrackerFile(text);
    if (!checked.ok) return checked;
    const { summary } = mergeTracker(await readAll(), checked.values);
    const study = studyOf(text);
    const { added } = await mergedStudy(study);
    return { ok: true, plan: { theirs: checked.values, study, summary, summaryText: mergeSummaryText(summary) + listsAddedText(added) } };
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
    // Another tracker brings reviews only: no lists, no plan.
    return { ok: true, plan: { theirs: reading.values, study: {}, summary, summaryText } };
  });
}

/** Merges the checked file into the tracker as it is now (it may have changed since the plan). */
export function applyImport(plan: ImportPlan): Promise<MergeSummary> {
  return runQueued(async () => {
    const { values, summary } = mergeTracker(await readAll(), plan.theirs);
    const study = await mergedStudy(plan.study ?? {});
    // All or none: an import that stops half way would leave questions without their progress.
    await writeTrackerValues([
      [CUSTOM_QUESTIONS_KEY, values[CUSTOM_QUESTIONS_KEY]],
      [SETTINGS_KEY, values[SETTINGS_KEY]],
      [PROGRESS_KEY, values[PROGRESS_KEY]],
      ...study.entries,
    ]);
    return summary;
  });
}

/** Puts a backup's values in place of the tracker's (the host has already kept the old file). */
export function restoreTrackerValues(backup: Record<string, unknown>): Promise<void> {
  return runQueued(async () => {
    const fallbacks: Record<string, unknown> = {
      [CUSTOM_QUESTIONS_KEY]: [], [SETTINGS_KEY]: {}, [PROGRESS_KEY]: {}, [STUDY_LISTS_KEY]: {},
    };
    const restored: Record<string, unknown> = Object.fromEntries(Object.entries(fallbacks).map(([key, fallback]) => [key, backup[key] ?? fallback]));
    // The plan as it was then; a backup from before plans leaves today's plan alone.
    if (backup[STUDY_PLAN_KEY] !== undefined) restored[STUDY_PLAN_KEY] = backup[STUDY_PLAN_KEY];
    const before = { ...(await readAll()), [STUDY_LISTS_KEY]: await readTrackerValue<unknown>(STUDY_LISTS_KEY, {}) };
    // What the restore removes is marked, so another machine's copy merged in meanwhile or
    // later does not bring it back; marks and values land as one change.
    const marks = marksAfterChange(await readTrackerValue<unknown>(DELETED_KEY, {}), before, restored, nowTimestamp());
    await writeTrackerValues([[DELETED_KEY, marks], ...Object.entries(restored)]);
  });
}
