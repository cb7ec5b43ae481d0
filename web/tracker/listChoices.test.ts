import { describe, expect, it } from 'vitest';
import { BLIND75_SLUGS } from './blind75Slugs';
import { CATALOGUE } from './catalogue';
import { listChoices } from './listChoices';
import type { Question } from './questionTypes';

const custom: Question = { id: 9001, title: 'Mine', slug: 'mine', difficulty: 'Hard', topics: [], category: 'Custom' };

describe('list choices', () => {
  it('holds All 149 in study order and Blind 75 in its own order, every one a catalogue question', () => {
    const [all, blind] = listChoices(CATALOGUE, []);
    expect([all.name, all.questions.length, all.questions[0].id]).toEqual(['All 149', 149, 217]);
    expect(blind.name).toBe('Blind 75');
    expect(blind.questions.map((q) => q.slug)).toEqual(BLIND75_SLUGS);
    expect(new Set(BLIND75_SLUGS).size).toBe(75);
  });

  it('resolves a user list through the tracked questions, leaving out what is not tracked', () => {
    const choices = listChoices([...CATALOGUE, custom], [{ id: 'l1', name: 'Mine', slugs: ['mine', 'untracked', 'two-sum'] }]);
    expect(choices.at(-1)?.questions.map((q) => q.id)).toEqual([9001, 1]);
  });

  it('a fetched plan takes the tracked copy of a question and keeps its own for the rest', () => {
    const outside: Question = { id: 1768, title: 'Merge Strings Alternately', slug: 'merge-strings-alternately', difficulty: 'Easy', topics: [], category: 'LeetCode 75' };
    const plan = { id: 'leetcode-75', name: 'LeetCode 75', questions: [outside, { ...CATALOGUE[2], category: 'x' }] };
    const [, , fetched] = listChoices(CATALOGUE, [], [plan]);
    expect(fetched.questions).toEqual([outside, CATALOGUE[2]]);
  });
});
