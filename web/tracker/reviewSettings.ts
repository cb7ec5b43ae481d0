// Reading and changing the review choices in the settings record. They never touch the AI
// key, so pages that only need them (rows, the schedule dialog) make no keyring call.
import { runQueued } from './operationQueue';
import { isPlainObject } from './progressShape';
import { reviewChoicesError, reviewChoicesOf, type ReviewChoices } from './reviewChoices';
import { SETTINGS_KEY } from './trackerKeys';
import { readTrackerValue, writeTrackerValue } from './valueRouting';

const REVIEW_MEMBERS: ReadonlyArray<keyof ReviewChoices> = ['scheduler', 'desiredRetention', 'interviewMode'];

export function readReviewChoices(): Promise<ReviewChoices> {
  return readTrackerValue<unknown>(SETTINGS_KEY, {}).then(reviewChoicesOf);
}

export function getReviewSettings(): Promise<ReviewChoices> {
  return runQueued(readReviewChoices);
}

/**
 * Changes only the given choices; the key and every other member stay as stored. A change
 * that cannot be stored rejects with the reason and writes nothing.
 */
export function saveReviewSettings(changes: Partial<ReviewChoices>): Promise<ReviewChoices> {
  const error = reviewChoicesError(changes);
  if (error !== null) return Promise.reject(new Error(error));
  return runQueued(async () => {
    const stored = await readTrackerValue<unknown>(SETTINGS_KEY, { geminiApiKey: '' });
    const record: Record<string, unknown> = isPlainObject(stored) ? { ...stored } : { geminiApiKey: '' };
    for (const name of REVIEW_MEMBERS) if (name in changes) record[name] = changes[name];
    await writeTrackerValue(SETTINGS_KEY, record);
    return reviewChoicesOf(record);
  });
}
