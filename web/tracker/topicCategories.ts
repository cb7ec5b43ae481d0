// The category of a question outside the catalogue, from LeetCode's topic tags. The table is
// fixed and ordered from the most telling tag to the least: "Trie" says more about a problem
// than "String", so the first row whose tag the problem carries decides. A problem none of
// whose tags is in the table goes to the catalogue category whose questions share the most
// topics with it.
import { CATALOGUE } from './catalogue';

/** Tag slug as LeetCode writes it, and the catalogue category it points to; most telling first. */
const TOPIC_CATEGORY_TABLE: readonly (readonly [string, string])[] = [
  ['trie', 'Tries'],
  ['minimum-spanning-tree', 'Advanced Graphs'],
  ['shortest-path', 'Advanced Graphs'],
  ['eulerian-circuit', 'Advanced Graphs'],
  ['strongly-connected-component', 'Advanced Graphs'],
  ['biconnected-component', 'Advanced Graphs'],
  ['topological-sort', 'Graphs'],
  ['union-find', 'Graphs'],
  ['graph', 'Graphs'],
  ['heap-priority-queue', 'Heap / Priority Queue'],
  ['linked-list', 'Linked List'],
  ['doubly-linked-list', 'Linked List'],
  ['binary-search-tree', 'Trees'],
  ['binary-tree', 'Trees'],
  ['tree', 'Trees'],
  ['backtracking', 'Backtracking'],
  ['sliding-window', 'Sliding Window'],
  ['monotonic-stack', 'Stack'],
  ['stack', 'Stack'],
  ['binary-search', 'Binary Search'],
  ['bit-manipulation', 'Bit Manipulation'],
  ['dynamic-programming', '1-D Dynamic Programming'],
  ['memoization', '1-D Dynamic Programming'],
  ['greedy', 'Greedy'],
  ['line-sweep', 'Intervals'],
  ['two-pointers', 'Two Pointers'],
  ['geometry', 'Math & Geometry'],
  ['matrix', 'Math & Geometry'],
  ['math', 'Math & Geometry'],
  ['depth-first-search', 'Graphs'],
  ['breadth-first-search', 'Graphs'],
  ['hash-table', 'Arrays & Hashing'],
  ['prefix-sum', 'Arrays & Hashing'],
  ['counting', 'Arrays & Hashing'],
  ['array', 'Arrays & Hashing'],
  ['string', 'Arrays & Hashing'],
];

// The catalogue abbreviates a few of LeetCode's tag names.
const CATALOGUE_NAMES: Readonly<Record<string, string>> = {
  'Depth-First Search': 'DFS',
  'Breadth-First Search': 'BFS',
  'Heap (Priority Queue)': 'Heap',
};

export interface TopicTag {
  name: string;
  slug: string;
}

const topicsByCategory: ReadonlyMap<string, ReadonlyMap<string, number>> = (() => {
  const byCategory = new Map<string, Map<string, number>>();
  for (const question of CATALOGUE) {
    const counts = byCategory.get(question.category) ?? new Map<string, number>();
    for (const topic of question.topics) counts.set(topic, (counts.get(topic) ?? 0) + 1);
    byCategory.set(question.category, counts);
  }
  return byCategory;
})();

/** The catalogue category whose questions carry these topics most often; null when none does. */
export function nearestCategory(topics: readonly string[]): string | null {
  const names = topics.map((topic) => CATALOGUE_NAMES[topic] ?? topic);
  let best: string | null = null;
  let bestScore = 0;
  // Catalogue order breaks ties, so the answer never depends on the order of a map.
  for (const [category, counts] of topicsByCategory) {
    const score = names.reduce((sum, name) => sum + (counts.get(name) ?? 0), 0);
    if (score > bestScore) {
      best = category;
      bestScore = score;
    }
  }
  return best;
}

/** The category a problem with these tags belongs to; "General" when nothing points anywhere. */
export function categoryForTags(tags: readonly TopicTag[]): string {
  const slugs = new Set(tags.map((tag) => tag.slug.toLowerCase()));
  for (const [slug, category] of TOPIC_CATEGORY_TABLE) if (slugs.has(slug)) return category;
  return nearestCategory(tags.map((tag) => tag.name)) ?? 'General';
}
