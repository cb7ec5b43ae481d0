// The schedule dialog: rating, interval and "Schedule" / "Skip". Its state starts afresh
// every time it opens; it closes only through its own two buttons.
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import type { Rating } from '../../tracker';
import {
  type DialogPlan,
  LADDER_PLAN,
  choosePreset,
  chooseRating,
  effectiveInterval,
  freshDialog,
  MAX_INTERVAL_DAYS,
  PRESET_INTERVALS,
  presetSelected,
  typeCustomDays,
} from './scheduleDialog';
import { dialogKeyAction, ratingKeys } from './dialogKeys';
import { keepTabInside, useModalFocus } from './modalFocus';
import { durationFromField, minutesText } from './solveTimer';
import './scheduleDialog.css';

interface ScheduleDialogProps {
  title: string;
  firstSolve: boolean;
  /** The ratings offered and their intervals; the ladder's when absent. */
  plan?: DialogPlan;
  onSkip: () => void;
  /** The time field is offered; `timerSeconds` fills it (null: no timer ran). */
  timed?: boolean;
  timerSeconds?: number | null;
  /** `duration` is the review's time in whole seconds, null when none was given. */
  onSchedule: (rating: Rating, interval: number, duration: number | null) => void | Promise<void>;
  /** Why the last Schedule was not saved; the dialog stays open with it. */
  failure?: string | null;
}

export function ScheduleDialog(props: ScheduleDialogProps) {
  const { title, firstSolve, plan = LADDER_PLAN, onSkip, onSchedule, failure = null, timed = false, timerSeconds = null } = props;
  const [state, setState] = useState(() => freshDialog(plan));
  const prefill = minutesText(timerSeconds);
  const [minutes, setMinutes] = useState(prefill);
  const [timeProblem, setTimeProblem] = useState(false);
  // The adaptive scheduler's intervals differ per question and moment, so each button shows
  // its own; the ladder's are the fixed first choices it has always had.
  const showIntervals = plan.scheduler === 'fsrs';
  const interval = effectiveInterval(state);
  const keys = ratingKeys(plan.ratings);
  const card = useRef<HTMLDivElement>(null);
  useModalFocus(card);

  // The latest state for the key listener, which is attached once.
  // A time field that holds no usable time stops the schedule and says so.
  const submit = (rating: Rating, days: number) => {
    const duration = timed ? durationFromField(minutes, prefill, timerSeconds) : null;
    if (duration === undefined) {
      setTimeProblem(true);
      return;
    }
    void onSchedule(rating, days, duration);
  };
  const latest = useRef({ state, interval, onSkip, submit });
  latest.current = { state, interval, onSkip, submit };
  // Attached before the dialog paints, so a key pressed as soon as it shows is not lost.
  useLayoutEffect(() => {
    function onKeyDown(event: KeyboardEvent) {
      if (event.defaultPrevented || event.isComposing || !card.current) return;
      if (keepTabInside(event, card.current)) return;
      const action = dialogKeyAction(event, event.target as HTMLElement | null, plan.ratings);
      if (!action) return;
      event.preventDefault();
      const now = latest.current;
      if (action.kind === 'skip') now.onSkip();
      else if (action.kind === 'schedule') now.submit(now.state.rating, now.interval);
      else setState((s) => chooseRating(s, action.rating, plan));
    }
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, []);

  return (
    <div class="detail-overlay">
      <div
        ref={card}
        tabIndex={-1}
        class="glass detail-dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby="detail-dialog-title"
        aria-describedby="detail-dialog-keys"
      >
        <div>
          <p class="detail-dialog-kicker">{firstSolve ? '✓ Marked as solved!' : '✓ Review recorded!'}</p>
          <h2 id="detail-dialog-title" class="detail-dialog-title">
            {title}
          </h2>
          {/* Read out with the dialog; the keys themselves are listed in the "?" panel. */}
          <p id="detail-dialog-keys" class="visually-hidden">
            {`Keys: ${keys.map(({ key, rating }) => `${key} ${rating}`).join(', ')}, Enter Schedule, Esc Skip`}
          </p>
        </div>
        <div>
          <p class="detail-dialog-caption">How did it go?</p>
          <div class={`detail-ratings${showIntervals ? ' detail-ratings-four' : ''}`}>
            {keys.map(({ key, rating }) => (
              <button
                type="button"
                class={`detail-rating detail-rating-${rating.toLowerCase()}${state.rating === rating ? ' detail-rating-selected' : ''}`}
                aria-pressed={state.rating === rating}
                aria-keyshortcuts={key}
                onClick={() => setState((s) => chooseRating(s, rating, plan))}
              >
                {showIntervals ? (
                  <>
                    <span class="detail-rating-name">{rating}</span>{' '}
                    <span class="detail-rating-days">{`${plan.intervals[rating]}d`}</span>
                  </>
                ) : (
                  rating
                )}
              </button>
            ))}
          </div>
        </div>
        <div>
          <p class="detail-dialog-caption">
            Review in: <span class="detail-dialog-interval">{`${interval}d`}</span>
          </p>
          <div class="detail-presets">
            {PRESET_INTERVALS.map((days) => (
              <button
                type="button"
                class={`detail-preset${presetSelected(state, days) ? ' btn-grad detail-preset-selected' : ''}`}
                aria-pressed={presetSelected(state, days)}
                onClick={() => setState((s) => choosePreset(s, days))}
              >
                {`${days}d`}
              </button>
            ))}
          </div>
          <input
            type="number"
            class="detail-custom-days"
            aria-label="Custom days"
            min={1}
            max={MAX_INTERVAL_DAYS}
            step={1}
            placeholder="Custom days..."
            value={state.customDays}
            onInput={(event) => {
              const text = (event.currentTarget as HTMLInputElement).value;
              setState((s) => typeCustomDays(s, text));
            }}
          />
        </div>
        {timed && (
          <div>
            <label class="detail-dialog-caption detail-time-label" for="detail-time-minutes">
              Time (minutes)
            </label>
            <input
              id="detail-time-minutes"
              type="number"
              class="detail-custom-days detail-time"
              min={1}
              max={1440}
              step="any"
              placeholder="Not timed"
              value={minutes}
              aria-invalid={timeProblem || undefined}
              aria-describedby={timeProblem ? 'detail-time-problem' : undefined}
              onInput={(event) => {
                setMinutes((event.currentTarget as HTMLInputElement).value);
                setTimeProblem(false);
              }}
            />
            {timeProblem && (
              <p id="detail-time-problem" class="detail-dialog-failure" role="alert">
                Enter the minutes spent (up to 1440), or leave the field empty.
              </p>
            )}
          </div>
        )}
        {failure && (
          <p class="detail-dialog-failure" role="alert">
            {failure}
          </p>
        )}
        <div class="detail-dialog-actions">
          <button type="button" class="detail-skip" onClick={onSkip}>
            Skip
          </button>
          <button type="button" class="btn-outline detail-schedule" onClick={() => submit(state.rating, interval)}>
            Schedule
          </button>
        </div>
      </div>
    </div>
  );
}
