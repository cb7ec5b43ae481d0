// "Export review log (CSV)": one row per review in the column layout spaced-repetition
// optimisers read (card_id, review_time and review_duration in milliseconds, rating 1 to 4,
// state 0 New, 1 Learning, 2 Review, 3 Relearning before the review).
import { createEmptyCard, type Card } from 'ts-fsrs';
import { gradeOf, schedulerFor } from './fsrsScheduler';
import { entryDuration, isPlainObject, isReviewEntry } from './progressShape';

export const REVIEW_LOG_HEADER = 'card_id,review_time,review_rating,review_state,review_duration';

/** The log's text; records in id order, each one's reviews in the order stored. */
export function reviewLogCsv(progress: Record<string, unknown>): string {
  // The state does not depend on the retention asked for; the scheduler's own default serves.
  const scheduler = schedulerFor(0.9);
  const rows = [REVIEW_LOG_HEADER];
  const ids = Object.keys(progress).filter((id) => /^\d+$/.test(id)).sort((a, b) => Number(a) - Number(b));
  for (const id of ids) {
    const record = progress[id];
    if (!isPlainObject(record) || !Array.isArray(record.reviewHistory)) continue;
    let card: Card | null = null;
    let last = -Infinity;
    for (const entry of record.reviewHistory) {
      if (!isReviewEntry(entry)) continue;
      const at = Date.parse(entry.date);
      if (Number.isNaN(at)) continue;
      // As the scheduler replays it: a review dated before its predecessor counts at the same moment.
      last = Math.max(last, at);
      const state = card === null ? 0 : card.state;
      const grade = gradeOf(entry.rating);
      rows.push(`${id},${at},${grade},${state},${(entryDuration(entry) ?? 0) * 1000}`);
      card = scheduler.next(card ?? createEmptyCard(new Date(last)), new Date(last), grade).card;
    }
  }
  return `${rows.join('\n')}\n`;
}
