export type { Difficulty, Question } from './questionTypes';
export type { Timestamp, LadderRating, Rating, ReviewEntry, ProgressRecord, ProgressMap, Settings } from './progressTypes';
export { PROGRESS_KEY, SETTINGS_KEY, CUSTOM_QUESTIONS_KEY, SOLVE_INBOX_KEY } from './trackerKeys';
export { calculateNextInterval, addDays, daysUntilReview, isDueToday, nowTimestamp } from './scheduling';
export { getAllProgress, getProgress, markSolved, recordReview, updateNotes } from './progress';
export { getSettings, getSettingsReport, saveSettings, readSettingsRecord, updateSettingsRecord } from './settings';
export { getLookSettings, saveLookSettings } from './lookSettings';
export { lookChoicesOf, type LookChoices, type MotionChoice, type PanelsChoice } from './lookChoices';
export { getReviewSettings, saveReviewSettings } from './reviewSettings';
export {
  DEFAULT_REVIEW_CHOICES,
  MAX_RETENTION,
  MIN_RETENTION,
  OFFERED_RATINGS,
  reviewChoicesOf,
  type ReviewChoices,
  type SchedulerKind,
} from './reviewChoices';
export { readTrackerValue, writeTrackerValue, writeTrackerValues } from './valueRouting';
export { StoreHandle } from './StoreHandle';
export { getStoreHandle } from './sharedStoreHandle';
export { CATALOGUE, CATEGORIES, slugFromTitle } from './catalogue';
export { getCustomQuestions, addCustomQuestion, trackedQuestions, getTrackedQuestions } from './customQuestions';
export { recordFor } from './recordFor';
export { dueToday, dueTracked } from './dueToday';
export { runQueued } from './operationQueue';
export { flushPendingWrites, holdPendingWrites } from './pendingWrites';
export {
  applyCheck,
  applyFailure,
  droppedText,
  emptyInbox,
  INBOX_LIMIT,
  inboxOf,
  nextCheckAt,
  questionForSlug,
  timeAgo,
  withoutDroppedNote,
  withoutItem,
  type InboxItem,
  type InboxState,
} from './solveInbox';
export { exportTrackerText, exportNotesText, exportReviewLogText, exportAnkiText, planOtherTrackerImport, planImport, applyImport, restoreTrackerValues, type ImportPlan } from './dataTransfer';
export { mergeTracker, mergeSummaryText, type MergeSummary } from './mergeTracker';
export { parseTrackerFile, checkTrackerValues, type TrackerValues } from './trackerFile';
export { STUDY_LISTS_KEY, STUDY_PLAN_KEY, LEETCODE_PLANS_KEY } from './trackerKeys';
export { MAX_LIST_NAME, type UserList } from './studyLists';
export {
  addToUserList, createUserList, deleteUserList, getUserLists, moveInUserList, removeFromUserList, renameUserList,
  type ListChange,
} from './studyListStore';
export { ALL_LIST_ID, BLIND75_LIST_ID, listChoices, type FetchedPlan, type ListChoice, type ListKind } from './listChoices';
export { DEFAULT_PACE, DEFAULT_STUDY_PLAN, MAX_PACE, getStudyPlan, saveStudyPlan, studyPlanOf, type StudyPlan } from './studyPlan';
export { isStarted, newToday, type NewToday } from './newToday';
export { checkTarget, finishDay, type TargetCheck } from './planPace';
export { addCalendarDays, daysBetween, localDay, localDayOf } from './studyCalendar';
export {
  LEETCODE_PLAN_SLUGS, PLAN_REFRESH_DAYS, fetchedPlansOf, getFetchedPlans, saveFetchedPlan,
  type LeetCodePlanSlug, type StoredPlan,
} from './fetchedPlans';
export { listShareText, parseListShare, sharedListPlan, type SharedList } from './listShare';
export { importSharedList, type ListImport } from './listImport';
export { newListId } from './studyListStore';
