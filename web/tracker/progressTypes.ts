// UTC ISO-8601 with milliseconds, e.g. "2025-03-01T09:15:00.000Z".
export type Timestamp = string;

// The fixed-interval ladder offers three ratings; the adaptive scheduler adds "Forgot".
export type LadderRating = 'Easy' | 'Medium' | 'Hard';
export type Rating = LadderRating | 'Forgot';

type ProgressStatus = 'not_started' | 'reviewing' | 'solved';

export interface ReviewEntry {
  date: Timestamp;
  rating: Rating;
  nextInterval: number;
  /** Time spent, in whole seconds; absent when it was not timed. */
  duration?: number;
}

export interface ProgressRecord {
  id: number;
  status: ProgressStatus;
  notes: string;
  solvedAt: Timestamp | null;
  nextReviewDate: Timestamp | null;
  interval: number;
  reviewHistory: ReviewEntry[];
}

// Member names are question ids in decimal.
export type ProgressMap = Record<string, ProgressRecord>;

export interface Settings {
  geminiApiKey: string;
}
