import { describe, expect, it } from 'vitest';
import { mapSearchResults } from './searchMapping.mjs';

const tags = (...names: string[]) => names.map((name) => ({ name, id: 'x', slug: name.toLowerCase() }));
const item = (over: Record<string, unknown> = {}) => ({
  acRate: 51.2,
  difficulty: 'Easy',
  freqBar: null,
  questionFrontendId: '653',
  isFavor: false,
  isPaidOnly: false,
  status: null,
  title: 'Two Sum IV - Input is a BST',
  titleSlug: 'two-sum-iv-input-is-a-bst',
  topicTags: tags('Tree', 'Hash Table'),
  hasSolution: true,
  ...over,
});

describe('mapSearchResults', () => {
  it('maps an item to the catalogue entry shape', () => {
    expect(mapSearchResults({ totalQuestions: 1, count: 1, problemsetQuestionList: [item()] })).toEqual([
      {
        id: 653,
        title: 'Two Sum IV - Input is a BST',
        slug: 'two-sum-iv-input-is-a-bst',
        difficulty: 'Easy',
        topics: ['Tree', 'Hash Table'],
        category: 'Tree',
      },
    ]);
  });

  it.each([
    ['tags missing', { topicTags: undefined }, [], 'General'],
    ['tags empty', { topicTags: [] }, [], 'General'],
    ['first tag Array', { topicTags: tags('Array', 'Math') }, ['Array', 'Math'], 'Array'],
    ['first tag without a name', { topicTags: [{ id: 'x' }, ...tags('Math')] }, ['Math'], 'General'],
  ])('topics and category: %s', (_name, over, topics, category) => {
    const [entry] = mapSearchResults({ problemsetQuestionList: [item(over)] });
    expect(entry.topics).toEqual(topics);
    expect(entry.category).toBe(category);
  });

  it.each([
    ['plain number', '42', 42],
    ['leading digits only', '1234A', 1234],
    ['number value', 7, 7],
  ])('id from questionFrontendId: %s', (_name, frontendId, id) => {
    expect(mapSearchResults({ problemsetQuestionList: [item({ questionFrontendId: frontendId })] })[0].id).toBe(id);
  });

  it('drops paid-only items and items without a question number, keeping the order', () => {
    const answer = {
      problemsetQuestionList: [
        item({ questionFrontendId: '1', title: 'A' }),
        item({ questionFrontendId: '2', title: 'B', isPaidOnly: true }),
        item({ questionFrontendId: 'LCP 01', title: 'C' }),
        item({ questionFrontendId: '3', title: 'D' }),
      ],
    };
    expect(mapSearchResults(answer).map((e) => [e.id, e.title])).toEqual([
      [1, 'A'],
      [3, 'D'],
    ]);
  });

  it('keeps at most 20 entries', () => {
    const list = Array.from({ length: 25 }, (_, i) => item({ questionFrontendId: String(i + 1) }));
    expect(mapSearchResults({ problemsetQuestionList: list }).map((e) => e.id)).toEqual(
      Array.from({ length: 20 }, (_, i) => i + 1),
    );
  });

  it.each([
    ['no list', {}],
    ['null list', { problemsetQuestionList: null }],
    ['no object but null', null],
    ['no object but a number', 42],
    ['no object but a text', 'oops'],
    ['no object but an array', [{ questionFrontendId: '1', title: 'Two Sum' }]],
  ])('an answer with %s gives no entries', (_name, answer) => {
    expect(mapSearchResults(answer)).toEqual([]);
  });

  it.each([
    ['a list that is no array', { problemsetQuestionList: 'oops' }],
    ['an item that is no object', { problemsetQuestionList: [null] }],
  ])('an answer that is %s fails', (_name, answer) => {
    expect(() => mapSearchResults(answer)).toThrow(TypeError);
  });
});
