import { describe, expect, it } from 'vitest';
import { CATALOGUE, type ProgressMap, type Question } from '../../tracker';
import { NO_FILTERS, shownQuestions, type QuestionFilters } from './questionFilter';

const custom: Question[] = [
  { id: 1929, title: 'Concatenation of Array', slug: 'concatenation-of-array', difficulty: 'Easy', topics: ['Array', 'Simulation'], category: 'Array' },
  { id: 3110, title: 'Score of a String', slug: 'score-of-a-string', difficulty: 'Easy', topics: ['String'], category: 'String' },
  { id: 2235, title: 'Add Two Integers', slug: 'add-two-integers', difficulty: 'Easy', topics: [], category: 'General' },
];
const tracked = [...CATALOGUE, ...custom];

const stamp = '2026-01-10T09:00:00.000Z';
const progress: ProgressMap = {
  '1': { id: 1, status: 'reviewing', notes: '', solvedAt: stamp, nextReviewDate: stamp, interval: 3, reviewHistory: [] },
  '20': { id: 20, status: 'solved', notes: '', solvedAt: stamp, nextReviewDate: null, interval: 3, reviewHistory: [] },
  '49': { id: 49, status: 'not_started', notes: 'n', solvedAt: null, nextReviewDate: null, interval: 0, reviewHistory: [] },
  '1929': { id: 1929, status: 'reviewing', notes: '', solvedAt: stamp, nextReviewDate: stamp, interval: 3, reviewHistory: [] },
};

const TREE_IDS = [226, 104, 543, 110, 100, 572, 235, 102, 199, 1448, 98, 230, 105, 124, 297, 208, 261, 1584];

const CATALOGUE_IDS = CATALOGUE.map((q) => q.id);
const TRACKED_IDS = tracked.map((q) => q.id);

const cases: { name: string; filters: Partial<QuestionFilters>; questions?: Question[]; progress?: ProgressMap; ids: number[] }[] = [
  { name: 'no filter: every catalogue question in order', filters: {}, questions: [...CATALOGUE], ids: CATALOGUE_IDS },
  { name: 'no filter: custom questions after the catalogue', filters: {}, ids: TRACKED_IDS },
  { name: 'tree', filters: { text: 'tree' }, ids: TREE_IDS },
  { name: 'TrEe in mixed case', filters: { text: 'TrEe' }, ids: TREE_IDS },
  { name: 'spaces only is no filter', filters: { text: '   ' }, ids: TRACKED_IDS },
  { name: '"sum " keeps its trailing space', filters: { text: 'sum ' }, ids: [167, 40, 371] },
  { name: 'topics are searched', filters: { text: 'simulation' }, ids: [54, 43, 1929] },
  { name: 'ids are not searched', filters: { text: '217' }, ids: [] },
  { name: 'categories are not searched', filters: { text: 'hashing' }, ids: [] },
  { name: 'Hard in Trees', filters: { difficulty: 'Hard', category: 'Trees' }, ids: [124, 297] },
  { name: 'Solving with nothing stored', filters: { status: 'reviewing' }, progress: {}, ids: [] },
  { name: 'Solving', filters: { status: 'reviewing' }, ids: [1, 1929] },
  {
    name: 'New keeps notes-only records, leaves out reviewing and solved ones',
    filters: { status: 'not_started' },
    ids: TRACKED_IDS.filter((id) => ![1, 20, 1929].includes(id)),
  },
  { name: 'a custom category', filters: { category: 'Array' }, ids: [1929] },
  { name: 'choices combine', filters: { text: 'two', difficulty: 'Easy', status: 'reviewing' }, ids: [1] },
];

describe('questions filter', () => {
  it.each(cases)('$name', ({ filters, questions = tracked, progress: map = progress, ids }) => {
    expect(shownQuestions(questions, map, { ...NO_FILTERS, ...filters }).map((q) => q.id)).toEqual(ids);
  });
});
