export const PROGRESS_KEY = 'lc-progress';
export const SETTINGS_KEY = 'lc-settings';
export const CUSTOM_QUESTIONS_KEY = 'lc-custom-questions';


// Solves picked up from LeetCode, waiting for a rating; not one of the tracker's records.
export const SOLVE_INBOX_KEY = 'lc-solve-inbox';

// What was deleted here and when ({"lc-progress": {"217": timestamp}, "lc-custom-questions":
// {"9001": timestamp}}), so the synced folder's merge does not bring it back from another
// machine's older copy. Read only by the host's merge; older builds carry it along.
export const DELETED_KEY = 'lc-deleted';

// The user's own study lists, question by question (see studyLists.ts); the host's merge
// joins them per question.
export const STUDY_LISTS_KEY = 'lc-study-lists';

// The list followed as the plan, its pace and target date.
export const STUDY_PLAN_KEY = 'lc-study-plan';

// LeetCode's own plans as last read, with when.
export const LEETCODE_PLANS_KEY = 'lc-leetcode-plans';
