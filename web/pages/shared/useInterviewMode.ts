import { DEFAULT_REVIEW_CHOICES, getReviewSettings, type ReviewChoices } from '../../tracker';
import { useLoaded } from './useLoaded';

// Call before the page's progress read: tracker reads answer in order, so the mode is known
// before any due row can show. A failed read leaves the mode off.
export function useInterviewMode(): boolean {
  return useLoaded<ReviewChoices>(getReviewSettings, DEFAULT_REVIEW_CHOICES).interviewMode;
}
