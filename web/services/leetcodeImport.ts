// "Import history...": read the signed-in history, plan what it adds, and write it only when the
// user confirms, after a backup. A read that fails or is cancelled writes nothing; an expired
// session is removed from the host, so the section offers sign-in again.
import { hostPresent, invoke } from '../bridge';
import type { HistoryImportPlan, SolvedProblem, SpreadDays } from '../tracker/historyImport';
import { applyLeetCodeImport, planLeetCodeImport, undoLeetCodeImport, type ImportUndo } from '../tracker/historyImportStore';
import { LeetCodeClient, type ClientOptions } from './leetcodeGraphql';
import { readSolvedHistory, type ReadProgress } from './leetcodeHistory';

export type { ReadProgress } from './leetcodeHistory';

/** "Reading 120 of 340 problems". */
export function progressText({ done, total }: ReadProgress): string {
  return total === 0 ? 'Reading the list of solved problems...' : `Reading ${done} of ${total} problems`;
}

export { failureText } from './leetcodeAccount';

/** Reads the whole history; `options.signal` cancels it. */
export function readHistory(onProgress: (progress: ReadProgress) => void, options: ClientOptions = {}): Promise<SolvedProblem[]> {
  return readSolvedHistory(new LeetCodeClient(options), onProgress);
}

export function planImport(solved: readonly SolvedProblem[], spreadDays: SpreadDays): Promise<HistoryImportPlan> {
  return planLeetCodeImport(solved, spreadDays);
}

/** The host keeps a copy of the data file before the import changes it; a browser has none to keep. */
async function backupFirst(): Promise<void> {
  if (!hostPresent()) return;
  try {
    await invoke<unknown>('backup_data');
  } catch (error) {
    throw new Error(`Nothing was imported: the data could not be backed up first (${error instanceof Error ? error.message : String(error)}).`);
  }
}

export function writeImport(plan: HistoryImportPlan): Promise<ImportUndo> {
  return applyLeetCodeImport(plan, backupFirst);
}

export function undoImport(undo: ImportUndo): Promise<void> {
  return undoLeetCodeImport(undo);
}

// The last import of this window, so "Undo import" stays offered while the window is open,
// across pages and reloads; a new window starts without it.
const UNDO_KEY = 'mirevo-history-import-undo';

export function rememberUndo(undo: ImportUndo | null): void {
  try {
    if (undo === null) sessionStorage.removeItem(UNDO_KEY);
    else sessionStorage.setItem(UNDO_KEY, JSON.stringify(undo));
  } catch {
    // Without session storage the offer lasts as long as the page.
  }
}

export function rememberedUndo(): ImportUndo | null {
  try {
    const text = sessionStorage.getItem(UNDO_KEY);
    return text === null ? null : (JSON.parse(text) as ImportUndo);
  } catch {
    return null;
  }
}

/** "Import 340 questions: 61 from the catalogue, 279 new custom questions." and the rest of the preview. */
export function previewLines(plan: HistoryImportPlan): string[] {
  const count = plan.records.length;
  const questions = (n: number) => `${n} ${n === 1 ? 'question' : 'questions'}`;
  const lines = [
    `${questions(count)} will be added: ${plan.fromCatalogue} from the catalogue, ${plan.outsideCatalogue} as new custom ${plan.outsideCatalogue === 1 ? 'question' : 'questions'}.`,
    `${plan.reviews} ${plan.reviews === 1 ? 'review' : 'reviews'} inferred from days you solved a problem again.`,
  ];
  if (plan.spread > 0) {
    lines.push(`${plan.spread} past-due ${plan.spread === 1 ? 'review is' : 'reviews are'} spread over the next ${plan.spreadDays} days, most overdue first.`);
  }
  if (plan.skipped.length > 0) lines.push(`${plan.skipped.length} skipped:`);
  return lines;
}
