import { describe, expect, it } from 'vitest';
import { CATALOGUE } from './catalogue';
import { notesMarkdown } from './notesMarkdown';

const note = (id: number, notes: string) => ({ id, status: 'not_started', notes, solvedAt: null, nextReviewDate: null, interval: 0, reviewHistory: [] });

describe('notes as Markdown', () => {
  it('gives a heading with its link per question with notes, in list order, and skips empty notes', () => {
    const custom = { id: 9001, title: 'Custom One', slug: 'custom-one', difficulty: 'Easy' as const, topics: [], category: 'General' };
    const text = notesMarkdown(
      { '1': note(1, 'use a map\n'), '217': note(217, 'a set'), '49': note(49, '   '), '9001': note(9001, 'mine'), '5555': note(5555, 'lost entry') },
      [...CATALOGUE, custom],
    );
    expect(text).toBe(
      '# Mirevo notes\n\n' +
        '## 217. Contains Duplicate\n\nhttp://127.0.0.1:18434/problems/contains-duplicate/\n\na set\n\n' +
        '## 1. Two Sum\n\nhttp://127.0.0.1:18434/problems/two-sum/\n\nuse a map\n\n' +
        '## 9001. Custom One\n\nhttp://127.0.0.1:18434/problems/custom-one/\n\nmine\n\n' +
        '## Question 5555\n\nlost entry\n',
    );
  });

  it('says so when there are no notes', () => {
    expect(notesMarkdown({}, CATALOGUE)).toBe('# Mirevo notes\n\n_No notes yet._\n');
  });
});
