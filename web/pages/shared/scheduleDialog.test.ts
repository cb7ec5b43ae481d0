import { describe, expect, it } from 'vitest';
import type { ProgressRecord } from '../../tracker';
import { fsrsIntervals } from '../../tracker/fsrsScheduler';
import {
  dialogPlan,
  LADDER_PLAN,
  choosePreset,
  chooseRating,
  effectiveInterval,
  freshDialog,
  MAX_INTERVAL_DAYS,
  PRESET_INTERVALS,
  presetSelected,
  typeCustomDays,
  type DialogState,
} from './scheduleDialog';

type Step = { rating: 'Hard' | 'Medium' | 'Easy' } | { preset: number } | { type: string };

function run(steps: Step[]): DialogState {
  return steps.reduce<DialogState>((state, step) => {
    if ('rating' in step) return chooseRating(state, step.rating);
    if ('preset' in step) return choosePreset(state, step.preset);
    return typeCustomDays(state, step.type);
  }, freshDialog());
}

function selectedPresets(state: DialogState): number[] {
  return PRESET_INTERVALS.filter((days) => presetSelected(state, days));
}

describe('schedule dialog interval rules', () => {
  it.each<[string, Step[], string, number, number[]]>([
    ['starts at Medium, 3 days', [], 'Medium', 3, [3]],
    ['Easy gives 7d with the 7d pill', [{ rating: 'Easy' }], 'Easy', 7, [7]],
    ['Hard gives 1d', [{ rating: 'Hard' }], 'Hard', 1, [1]],
    ['a preset keeps the rating', [{ rating: 'Easy' }, { preset: 14 }], 'Easy', 14, [14]],
    ['typing 10 shows 10d, no pill', [{ type: '10' }], 'Medium', 10, []],
    ['clearing the field keeps 10d', [{ type: '1' }, { type: '10' }, { type: '' }], 'Medium', 10, []],
    ['clearing after a preset value selects that pill', [{ type: '7' }, { type: '' }], 'Medium', 7, [7]],
    ['0 leaves the interval', [{ rating: 'Easy' }, { type: '0' }], 'Easy', 7, []],
    ['a negative number leaves the interval', [{ type: '-5' }], 'Medium', 3, []],
    ['leading digits count: 2.5 gives 2', [{ type: '2.5' }], 'Medium', 2, []],
    ['a rating clears the typed days', [{ type: '10' }, { rating: 'Hard' }], 'Hard', 1, [1]],
    ['a preset clears the typed days', [{ type: '10' }, { preset: 30 }], 'Medium', 30, [30]],
    ['beyond the largest interval leaves it', [{ type: String(MAX_INTERVAL_DAYS + 1) }], 'Medium', 3, []],
    ['the largest interval is taken', [{ type: String(MAX_INTERVAL_DAYS) }], 'Medium', MAX_INTERVAL_DAYS, []],
    ['a digit run too long for a date leaves it', [{ type: '99999999999999999999' }], 'Medium', 3, []],
  ])('%s', (_name, steps, rating, interval, pills) => {
    const state = run(steps);
    expect(state.rating).toBe(rating);
    expect(effectiveInterval(state)).toBe(interval);
    expect(effectiveInterval(state)).toBeGreaterThanOrEqual(1);
    expect(selectedPresets(state)).toEqual(pills);
  });
});

describe('the dialog under each scheduler', () => {
  const NOW = new Date('2025-05-10T08:00:00.000Z');
  const fsrs = { scheduler: 'fsrs', desiredRetention: 0.9, interviewMode: false } as const;
  const reviewed: ProgressRecord = {
    id: 1, status: 'reviewing', notes: '', solvedAt: '2025-04-20T08:00:00.000Z', nextReviewDate: '2025-05-10T08:00:00.000Z',
    interval: 7, reviewHistory: [
      { date: '2025-04-20T08:00:00.000Z', rating: 'Medium', nextInterval: 3 },
      { date: '2025-04-23T08:00:00.000Z', rating: 'Easy', nextInterval: 17 },
    ],
  };

  it('the ladder keeps its three ratings and their fixed first intervals', () => {
    const plan = dialogPlan(reviewed, { ...fsrs, scheduler: 'fixed' }, NOW);
    expect(plan).toBe(LADDER_PLAN);
    expect(plan.ratings).toEqual(['Hard', 'Medium', 'Easy']);
    expect(freshDialog(plan)).toEqual(freshDialog());
  });

  it('the adaptive scheduler offers four ratings, each setting the interval the replay gives', () => {
    const plan = dialogPlan(reviewed, fsrs, NOW);
    expect(plan.ratings).toEqual(['Forgot', 'Hard', 'Medium', 'Easy']);
    expect(plan.intervals).toEqual(fsrsIntervals(reviewed.reviewHistory, 0.9, NOW));
    expect(freshDialog(plan)).toEqual({ rating: 'Medium', chosenInterval: plan.intervals.Medium, customDays: '' });
    for (const rating of plan.ratings) {
      const state = chooseRating(freshDialog(plan), rating, plan);
      expect(effectiveInterval(state)).toBe(plan.intervals[rating]);
    }
    // A typed interval still wins over the offered one.
    expect(effectiveInterval(typeCustomDays(chooseRating(freshDialog(plan), 'Easy', plan), '5'))).toBe(5);
  });

  it('a first solve under the adaptive scheduler starts from a new card', () => {
    expect(dialogPlan(null, fsrs, NOW).intervals).toEqual({ Forgot: 1, Hard: 2, Medium: 3, Easy: 8 });
  });
});
