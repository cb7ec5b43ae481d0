import { describe, expect, it } from 'vitest';
import { CATALOGUE, CATEGORIES, slugFromTitle } from './catalogue';
import { CATALOGUE_SLUGS } from './testing/catalogueSlugs';

const STUDY_ORDER = [
  'Arrays & Hashing', 'Two Pointers', 'Sliding Window', 'Stack', 'Binary Search', 'Linked List', 'Trees', 'Tries',
  'Heap / Priority Queue', 'Backtracking', 'Graphs', 'Advanced Graphs', '1-D Dynamic Programming',
  '2-D Dynamic Programming', 'Greedy', 'Intervals', 'Math & Geometry', 'Bit Manipulation',
];
const CATEGORY_SIZES = [9, 5, 6, 7, 7, 11, 15, 3, 6, 9, 13, 6, 12, 11, 8, 6, 8, 7];

describe('catalogue', () => {
  it('holds 149 questions with unique ids, first 217 and last 7', () => {
    expect(CATALOGUE).toHaveLength(149);
    expect(new Set(CATALOGUE.map((q) => q.id)).size).toBe(149);
    expect([CATALOGUE[0].id, CATALOGUE[0].title]).toEqual([217, 'Contains Duplicate']);
    expect([CATALOGUE[148].id, CATALOGUE[148].title]).toEqual([7, 'Reverse Integer']);
  });

  it('runs through the 18 categories in study order, each in one block of its size', () => {
    expect(CATEGORIES).toEqual(STUDY_ORDER);
    const blocks: Array<[string, number]> = [];
    for (const { category } of CATALOGUE) {
      const last = blocks.at(-1);
      if (last?.[0] === category) last[1] += 1;
      else blocks.push([category, 1]);
    }
    expect(blocks).toEqual(STUDY_ORDER.map((name, i) => [name, CATEGORY_SIZES[i]]));
  });

  it('has 27 Easy, 101 Medium and 21 Hard questions', () => {
    const count = (difficulty: string): number => CATALOGUE.filter((q) => q.difficulty === difficulty).length;
    expect([count('Easy'), count('Medium'), count('Hard')]).toEqual([27, 101, 21]);
  });

  it.each([
    [0, { id: 217, title: 'Contains Duplicate', slug: 'contains-duplicate', difficulty: 'Easy', topics: ['Array', 'Hash Table'], category: 'Arrays & Hashing' }],
    [10, { id: 167, title: 'Two Sum II - Input Array Is Sorted', slug: 'two-sum-ii-input-array-is-sorted', difficulty: 'Medium', topics: ['Array', 'Two Pointers', 'Binary Search'], category: 'Two Pointers' }],
    [60, { id: 208, title: 'Implement Trie (Prefix Tree)', slug: 'implement-trie-prefix-tree', difficulty: 'Medium', topics: ['Hash Table', 'String', 'Design', 'Trie'], category: 'Tries' }],
    [94, { id: 778, title: 'Swim in Rising Water', slug: 'swim-in-rising-water', difficulty: 'Hard', topics: ['Array', 'DFS', 'BFS', 'Union Find', 'Graph', 'Binary Search', 'Heap', 'Matrix'], category: 'Advanced Graphs' }],
    [139, { id: 50, title: 'Pow(x, n)', slug: 'powx-n', difficulty: 'Medium', topics: ['Math', 'Recursion'], category: 'Math & Geometry' }],
  ])('entry %i is exactly as listed', (index, entry) => {
    expect(CATALOGUE[index]).toEqual(entry);
  });

  it('gives every question the slug of its LeetCode address', () => {
    expect(CATALOGUE.map((q) => [q.id, q.slug])).toEqual(CATALOGUE_SLUGS);
  });

  it.each([
    ['Two Sum II - Input Array Is Sorted', 'two-sum-ii-input-array-is-sorted'],
    ['3Sum', '3sum'],
    ['Heap / Priority Queue', 'heap-priority-queue'],
    ['(Leading and trailing)!', 'leading-and-trailing'],
    ['Pow(x, n)', 'pow-x-n'],
  ])('slug rule: %s gives %s', (title, slug) => {
    expect(slugFromTitle(title)).toBe(slug);
  });
});
