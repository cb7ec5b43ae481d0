// The schedule dialog: rating, interval and "Schedule" / "Skip". Its state starts afresh
// every time it opens; it closes only through its own two buttons.
import { useState } from 'preact/hooks';
import type { Rating } from '../../tracker';
import {
  choosePreset,
  chooseRating,
  effectiveInterval,
  freshDialog,
  MAX_INTERVAL_DAYS,
  PRESET_INTERVALS,
  presetSelected,
  RATINGS,
  typeCustomDays,
} from './scheduleDialog';

export interface ScheduleDialogProps {
  title: string;
  firstSolve: boolean;
  onSkip: () => void;
  onSchedule: (rating: Rating, interval: number) => void | Promise<void>;
}

export function ScheduleDialog({ title, firstSolve, onSkip, onSchedule }: ScheduleDialogProps) {
  const [state, setState] = useState(freshDialog);
  const interval = effectiveInterval(state);
  return (
    <div class="detail-overlay">
      <div class="glass detail-dialog" role="dialog" aria-modal="true" aria-labelledby="detail-dialog-title">
        <div>
          <p class="detail-dialog-kicker">{firstSolve ? '✓ Marked as solved!' : '✓ Review recorded!'}</p>
          <h2 id="detail-dialog-title" class="detail-dialog-title">
            {title}
          </h2>
        </div>
        <div>
          <p class="detail-dialog-caption">How did it go?</p>
          <div class="detail-ratings">
            {RATINGS.map((rating) => (
              <button
                type="button"
                class={`detail-rating detail-rating-${rating.toLowerCase()}${state.rating === rating ? ' detail-rating-selected' : ''}`}
                aria-pressed={state.rating === rating}
                onClick={() => setState((s) => chooseRating(s, rating))}
              >
                {rating}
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
        <div class="detail-dialog-actions">
          <button type="button" class="detail-skip" onClick={onSkip}>
            Skip
          </button>
          <button type="button" class="btn-outline detail-schedule" onClick={() => void onSchedule(state.rating, interval)}>
            Schedule
          </button>
        </div>
      </div>
    </div>
  );
}
