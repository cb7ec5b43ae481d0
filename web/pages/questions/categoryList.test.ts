import { describe, expect, it } from 'vitest';
import { CATALOGUE, type Question } from '../../tracker';
import { categoryList } from './categoryList';

const CATALOGUE_CATEGORIES = [
  'Arrays & Hashing', 'Two Pointers', 'Sliding Window', 'Stack', 'Binary Search', 'Linked List', 'Trees', 'Tries',
  'Heap / Priority Queue', 'Backtracking', 'Graphs', 'Advanced Graphs', '1-D Dynamic Programming',
  '2-D Dynamic Programming', 'Greedy', 'Intervals', 'Math & Geometry', 'Bit Manipulation',
];

const customIn = (category: string, id: number): Question => ({ id, title: `Q${id}`, slug: `q${id}`, difficulty: 'Easy', topics: [], category });

describe('category list', () => {
  it.each([
    { name: 'catalogue only', custom: [], expected: ['All', ...CATALOGUE_CATEGORIES] },
    { name: 'a new category joins after Bit Manipulation', custom: [customIn('Array', 1929)], expected: ['All', ...CATALOGUE_CATEGORIES, 'Array'] },
    {
      name: 'new categories in order of first appearance, known ones not repeated',
      custom: [customIn('General', 2235), customIn('Greedy', 2078), customIn('Array', 1929), customIn('General', 3110)],
      expected: ['All', ...CATALOGUE_CATEGORIES, 'General', 'Array'],
    },
  ])('$name', ({ custom, expected }) => {
    expect(categoryList([...CATALOGUE, ...custom])).toEqual(expected);
  });
});
