export const PROGRESS_KEY = 'lc-progress';
export const SETTINGS_KEY = 'lc-settings';
export const CUSTOM_QUESTIONS_KEY = 'lc-custom-questions';


// Solves picked up from LeetCode, waiting for a rating; not one of the tracker's records.
export const SOLVE_INBOX_KEY = 'lc-solve-inbox';

// What was deleted here and when ({"lc-progress": {"217": timestamp}, "lc-custom-questions":
// {"9001": timestamp}}), so the synced folder's merge does not bring it back from another
// machine's older copy. Read only by the host's merge; older builds carry it along.
export const DELETED_KEY = 'lc-deleted';
