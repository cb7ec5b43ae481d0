import { describe, expect, it } from 'vitest';
import type { ProgressRecord } from '../../tracker';
import { questionRowView } from './questionRowView';

const HOUR = 3_600_000;
const at = (offsetMs: number) => new Date(Date.now() + offsetMs).toISOString();

function record(status: ProgressRecord['status'], nextReviewDate: string | null): ProgressRecord {
  const solved = status !== 'not_started';
  return {
    id: 1,
    status,
    notes: '',
    solvedAt: solved ? at(-HOUR) : null,
    nextReviewDate,
    interval: solved ? 3 : 0,
    reviewHistory: [],
  };
}

describe('question row marks', () => {
  it.each([
    { name: 'no record', record: null, mark: '○', due: 'New' },
    { name: 'notes only', record: record('not_started', null), mark: '○', due: 'New' },
    { name: 'reviewing, date passed', record: record('reviewing', at(-HOUR)), mark: '●', due: 'Due' },
    { name: 'reviewing, due 3 days from a moment ago', record: record('reviewing', at(3 * 24 * HOUR - 1000)), mark: '✓', due: 'in 3d' },
    { name: 'reviewing, due in an hour', record: record('reviewing', at(HOUR)), mark: '✓', due: 'in 1d' },
    { name: 'solved, with a passed date', record: record('solved', at(-HOUR)), mark: '✓', due: '' },
    { name: 'solved, with no date', record: record('solved', null), mark: '✓', due: '' },
  ])('$name: $mark $due', ({ record, mark, due }) => {
    const view = questionRowView(record);
    expect(view.markText).toBe(mark);
    expect(view.dueText).toBe(due);
  });
});
