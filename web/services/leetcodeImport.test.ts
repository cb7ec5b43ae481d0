// The import's texts: the progress line and the preview's lines.
import { describe, expect, it } from 'vitest';
import type { HistoryImportPlan } from '../tracker/historyImport';
import { previewLines, progressText } from './leetcodeImport';

const plan = (changes: Partial<HistoryImportPlan>): HistoryImportPlan => ({
  records: [],
  customQuestions: [],
  fromCatalogue: 0,
  outsideCatalogue: 0,
  reviews: 0,
  skipped: [],
  spread: 0,
  spreadDays: 14,
  dueLoad: [],
  ...changes,
});

describe('import texts', () => {
  it.each([
    [{ done: 0, total: 0 }, 'Reading the list of solved problems...'],
    [{ done: 120, total: 340 }, 'Reading 120 of 340 problems'],
    [{ done: 340, total: 340 }, 'Reading 340 of 340 problems'],
  ])('progress %j reads "%s"', (progress, text) => expect(progressText(progress)).toBe(text));

  it('says what will be added, inferred, spread and skipped', () => {
    const records = Array.from({ length: 340 }, () => ({}) as HistoryImportPlan['records'][number]);
    expect(
      previewLines(plan({ records, fromCatalogue: 61, outsideCatalogue: 279, reviews: 412, spread: 200, spreadDays: 7, skipped: [{ title: 'Two Sum', reason: 'x' }] })),
    ).toEqual([
      '340 questions will be added: 61 from the catalogue, 279 as new custom questions.',
      '412 reviews inferred from days you solved a problem again.',
      '200 past-due reviews are spread over the next 7 days, most overdue first.',
      '1 skipped:',
    ]);
  });

  it('speaks of one question, one review and nothing spread in the singular', () => {
    const records = [{} as HistoryImportPlan['records'][number]];
    expect(previewLines(plan({ records, fromCatalogue: 0, outsideCatalogue: 1, reviews: 1 }))).toEqual([
      '1 question will be added: 0 from the catalogue, 1 as new custom question.',
      '1 review inferred from days you solved a problem again.',
    ]);
  });
});
