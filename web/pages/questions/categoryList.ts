// The category drop-down's options: "All", then each category in order of first appearance.
import type { Question } from '../../tracker';

export function categoryList(tracked: readonly Question[]): string[] {
  return ['All', ...new Set(tracked.map((q) => q.category))];
}
