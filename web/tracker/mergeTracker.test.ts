// The merge rules and the file check, over the table the host's merge reads too.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { mergeSummaryText, mergeTracker } from './mergeTracker';
import { checkTrackerValues, parseTrackerFile, trackerFileText, type TrackerValues } from './trackerFile';

interface MergeCase {
  name: string;
  mine: TrackerValues;
  theirs?: unknown;
  theirsText?: string;
  merged?: unknown;
  summary?: unknown;
  error?: string;
  errorStartsWith?: string;
}

const CASES: MergeCase[] = JSON.parse(
  readFileSync(join(dirname(fileURLToPath(import.meta.url)), '../../host/tests/fixtures/merge_cases.json'), 'utf8'),
);

describe('merging another copy of the tracker', () => {
  it.each(CASES.map((c) => [c.name, c] as const))('%s', (_name, c) => {
    const checked = c.theirsText !== undefined ? parseTrackerFile(c.theirsText) : checkTrackerValues(c.theirs);
    if (c.error !== undefined || c.errorStartsWith !== undefined) {
      expect(checked.ok).toBe(false);
      if (checked.ok) return;
      if (c.error !== undefined) expect(checked.error).toBe(c.error);
      else expect(checked.error.startsWith(c.errorStartsWith!)).toBe(true);
      return;
    }
    expect(checked).toMatchObject({ ok: true });
    if (!checked.ok) return;
    const before = structuredClone(c.mine);
    const result = mergeTracker(c.mine, checked.values);
    expect(result.values).toEqual(c.merged);
    expect(result.summary).toEqual(c.summary);
    expect(c.mine).toEqual(before); // the input is not changed in place
    // Merging the result with the same copy again changes nothing more.
    const again = mergeTracker(result.values, checked.values);
    expect(again.values).toEqual(result.values);
    expect(again.summary.added + again.summary.updated + again.summary.conflicts + again.summary.questionsAdded).toBe(0);
  });
});

describe('the export file', () => {
  it('carries the format version and leaves the AI key out, and reads back', () => {
    const values = {
      'lc-progress': {},
      'lc-custom-questions': [],
      'lc-settings': { geminiApiKey: 'AIza-secret', motion: 'reduced' },
    };
    const text = trackerFileText(values, '2026-03-01T09:00:00.000Z');
    expect(text).not.toContain('AIza-secret');
    const parsed = JSON.parse(text);
    expect(parsed).toMatchObject({ format: 'mirevo-tracker', version: 1, exportedAt: '2026-03-01T09:00:00.000Z' });
    expect(parseTrackerFile(text)).toEqual({
      ok: true,
      values: { 'lc-progress': {}, 'lc-custom-questions': [], 'lc-settings': { motion: 'reduced' } },
    });
  });

  it.each([
    [{ added: 12, updated: 3, conflicts: 1, unchanged: 0, questionsAdded: 0 }, '12 new, 3 updated, 1 conflict'],
    [{ added: 0, updated: 0, conflicts: 2, unchanged: 5, questionsAdded: 1 }, '0 new, 0 updated, 2 conflicts, 1 custom question added'],
  ])('summarises %o as "%s"', (summary, text) => {
    expect(mergeSummaryText(summary)).toBe(text);
  });
});
