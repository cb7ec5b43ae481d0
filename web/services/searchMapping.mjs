// The problem-search service's address for a query, and its answer turned into catalogue-shaped
// entries. Plain JS so the page scripts and the browser-mode search route (Node, no TypeScript)
// share them.

const MAX_ENTRIES = 20;

export function serviceSearchAddress(base, query) {
  return `${base.replace(/\/+$/, '')}/problems?limit=20&search=${encodeURIComponent(query)}`;
}

function leadingInteger(value) {
  if (typeof value === 'number') return Number.isSafeInteger(value) && value >= 0 ? value : null;
  if (typeof value !== 'string') return null;
  const digits = /^\d+/.exec(value);
  return digits ? Number.parseInt(digits[0], 10) : null;
}

function tagName(tag) {
  return tag && typeof tag === 'object' && typeof tag.name === 'string' && tag.name !== ''
    ? tag.name
    : null;
}

export function mapSearchResults(answer) {
  // JSON that is no object (null, a number, a text, an array) is an answer without a list.
  if (answer === null || typeof answer !== 'object' || Array.isArray(answer)) return [];
  const list = answer.problemsetQuestionList;
  if (list === undefined || list === null) return [];
  if (!Array.isArray(list)) throw new TypeError('problemsetQuestionList is not an array');

  const entries = [];
  for (const item of list) {
    if (entries.length === MAX_ENTRIES) break;
    if (item === null || typeof item !== 'object') throw new TypeError('Search item is not an object');
    if (item.isPaidOnly === true) continue;
    // A question is tracked by its number; an item without one could never be found again.
    const id = leadingInteger(item.questionFrontendId);
    if (id === null) continue;
    const tags = Array.isArray(item.topicTags) ? item.topicTags : [];
    const topics = tags.map(tagName).filter((name) => name !== null);
    entries.push({
      id,
      title: String(item.title ?? ''),
      slug: String(item.titleSlug ?? ''),
      difficulty: String(item.difficulty ?? ''),
      topics,
      category: tagName(tags[0]) ?? 'General',
    });
  }
  return entries;
}
