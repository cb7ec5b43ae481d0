// The tracker as one file: what "Export..." writes and what "Import..." accepts. An import is
// checked whole before anything changes; the first fault found is the reason shown.
// The host's merge (host/data/tracker_file.cpp) applies the same checks to sync copies; both
// are pinned by one table, host/tests/fixtures/merge_cases.json.
import { isPlainObject } from './progressShape';
import { CUSTOM_QUESTIONS_KEY, PROGRESS_KEY, SETTINGS_KEY } from './trackerKeys';
import { MAX_JSON_DEPTH, nestsDeeperThan } from './jsonDepth';

const TRACKER_FILE_FORMAT = 'mirevo-tracker';
const TRACKER_FILE_VERSION = 1;

/** The three tracker values; a missing member means the file did not carry it. */
export interface TrackerValues {
  [PROGRESS_KEY]?: Record<string, unknown>;
  [CUSTOM_QUESTIONS_KEY]?: unknown[];
  [SETTINGS_KEY]?: Record<string, unknown>;
}

export type Checked = { ok: true; values: TrackerValues } | { ok: false; error: string };

const TIMESTAMP = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/;
const STATUSES = ['not_started', 'reviewing', 'solved'];
// "Forgot" comes from the adaptive scheduler.
const RATINGS = ['Easy', 'Medium', 'Hard', 'Forgot'];

// "Record \"1\" is not an object", but "Record \"1\": \"notes\" is not text".
const joinFault = (subject: string, fault: string): string =>
  fault.startsWith('is ') ? `${subject} ${fault}` : `${subject}: ${fault}`;

const isTimestamp = (value: unknown): boolean => typeof value === 'string' && TIMESTAMP.test(value);
const isWholeDays = (value: unknown): boolean => typeof value === 'number' && Number.isInteger(value) && value >= 0;

function reviewFault(entry: unknown): string | null {
  if (!isPlainObject(entry)) return 'is not an object';
  if (!isTimestamp(entry.date)) return '"date" is not a timestamp';
  if (typeof entry.rating !== 'string' || !RATINGS.includes(entry.rating)) {
    return '"rating" is not "Easy", "Medium", "Hard" or "Forgot"';
  }
  if (!isWholeDays(entry.nextInterval)) return '"nextInterval" is not a whole number of days';
  return null;
}

function recordFault(id: string, record: unknown): string | null {
  if (!/^(0|[1-9]\d*)$/.test(id)) return 'is not named by a question number';
  if (!isPlainObject(record)) return 'is not an object';
  if (record.id !== Number(id)) return `"id" is not the question number ${id}`;
  if (typeof record.status !== 'string' || !STATUSES.includes(record.status)) {
    return '"status" is not "not_started", "reviewing" or "solved"';
  }
  if (typeof record.notes !== 'string') return '"notes" is not text';
  if (record.solvedAt !== null && !isTimestamp(record.solvedAt)) return '"solvedAt" is not a timestamp or null';
  if (record.nextReviewDate !== null && !isTimestamp(record.nextReviewDate)) {
    return '"nextReviewDate" is not a timestamp or null';
  }
  if (!isWholeDays(record.interval)) return '"interval" is not a whole number of days';
  if (!Array.isArray(record.reviewHistory)) return '"reviewHistory" is not a list';
  for (const [index, entry] of record.reviewHistory.entries()) {
    const fault = reviewFault(entry);
    if (fault) return joinFault(`review ${index + 1}`, fault);
  }
  return null;
}

function questionFault(question: unknown): string | null {
  if (!isPlainObject(question)) return 'is not an object';
  if (typeof question.id !== 'number' || !Number.isInteger(question.id) || question.id <= 0) {
    return '"id" is not a question number';
  }
  for (const field of ['title', 'slug', 'category'] as const) {
    if (typeof question[field] !== 'string') return `"${field}" is not text`;
  }
  if (typeof question.difficulty !== 'string' || !RATINGS.includes(question.difficulty)) {
    return '"difficulty" is not "Easy", "Medium" or "Hard"';
  }
  if (!Array.isArray(question.topics) || !question.topics.every((topic) => typeof topic === 'string')) {
    return '"topics" is not a list of text';
  }
  return null;
}

/** Checks parsed JSON: an export file, or a store file or backup holding the three values. */
export function checkTrackerValues(parsed: unknown): Checked {
  const fail = (error: string): Checked => ({ ok: false, error });
  if (!isPlainObject(parsed)) return fail('The file does not hold a tracker: its top level is not an object.');
  if ('format' in parsed || 'version' in parsed) {
    if (parsed.format !== TRACKER_FILE_FORMAT) return fail('The file is not a Mirevo tracker export.');
    const version = parsed.version;
    if (typeof version !== 'number' || !Number.isInteger(version) || version < 1) {
      return fail('The file\'s format version is missing or not a whole number.');
    }
    if (version > TRACKER_FILE_VERSION) {
      return fail(`The file was written by a newer Mirevo (format version ${version}); this one reads version ${TRACKER_FILE_VERSION}.`);
    }
  }
  const values: TrackerValues = {};
  const progress = parsed[PROGRESS_KEY];
  if (progress !== undefined && progress !== null) {
    if (!isPlainObject(progress)) return fail(`"${PROGRESS_KEY}" is not an object.`);
    for (const [id, record] of Object.entries(progress)) {
      const fault = recordFault(id, record);
      if (fault) return fail(`${joinFault(`Record "${id}"`, fault)}.`);
    }
    values[PROGRESS_KEY] = progress;
  }
  const questions = parsed[CUSTOM_QUESTIONS_KEY];
  if (questions !== undefined && questions !== null) {
    if (!Array.isArray(questions)) return fail(`"${CUSTOM_QUESTIONS_KEY}" is not a list.`);
    const seen = new Set<number>();
    for (const [index, question] of questions.entries()) {
      const fault = questionFault(question);
      if (fault) return fail(`${joinFault(`Custom question ${index + 1}`, fault)}.`);
      const id = (question as { id: number }).id;
      if (seen.has(id)) return fail(`Custom question ${index + 1} repeats the id ${id}.`);
      seen.add(id);
    }
    values[CUSTOM_QUESTIONS_KEY] = questions;
  }
  const settings = parsed[SETTINGS_KEY];
  if (settings !== undefined && settings !== null) {
    if (!isPlainObject(settings)) return fail(`"${SETTINGS_KEY}" is not an object.`);
    values[SETTINGS_KEY] = settings;
  }
  if (Object.keys(values).length === 0) return fail('The file holds none of the tracker\'s values.');
  return { ok: true, values };
}

/** Parses and checks a file's text. */
export function parseTrackerFile(text: string): Checked {
  if (nestsDeeperThan(text)) return { ok: false, error: `The file nests values deeper than ${MAX_JSON_DEPTH} levels.` };
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch (error) {
    return { ok: false, error: `The file is not JSON: ${(error as Error).message}` };
  }
  return checkTrackerValues(parsed);
}

/** The export file's text. The AI key never leaves the device in it. `extra` carries values
 * older builds ignore on import (the study lists and the plan). */
export function trackerFileText(values: Required<TrackerValues>, exportedAt: string, extra: Record<string, unknown> = {}): string {
  const { geminiApiKey: _key, ...settings } = values[SETTINGS_KEY];
  return JSON.stringify(
    {
      format: TRACKER_FILE_FORMAT,
      version: TRACKER_FILE_VERSION,
      exportedAt,
      [PROGRESS_KEY]: values[PROGRESS_KEY],
      [CUSTOM_QUESTIONS_KEY]: values[CUSTOM_QUESTIONS_KEY],
      [SETTINGS_KEY]: settings,
      ...extra,
    },
    null,
    2,
  );
}
