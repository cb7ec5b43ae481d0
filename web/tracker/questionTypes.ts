export type Difficulty = 'Easy' | 'Medium' | 'Hard';

// One shape for catalogue entries, custom questions and search results.
export interface Question {
  id: number;
  title: string;
  slug: string;
  difficulty: Difficulty;
  topics: string[];
  category: string;
}
