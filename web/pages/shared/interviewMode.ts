// Interview mode: a question whose review is due hides its category, topics and difficulty,
// so the review also tests recognising the pattern. Recording the review reveals them again.
import { isDueToday, type ProgressRecord } from '../../tracker';

export function concealsDetails(record: ProgressRecord | null, interviewMode: boolean): boolean {
  return interviewMode && record !== null && record.status === 'reviewing' && isDueToday(record.nextReviewDate);
}

export const HIDDEN_DETAILS_TEXT = 'Details hidden until reviewed';
