// Settings: which scheduler plans the next review, and the recall rate the adaptive one aims
// for. A change applies from the next review; due dates already set stay as they are.
import { useEffect, useState } from 'preact/hooks';
import { MAX_RETENTION, MIN_RETENTION, type SchedulerKind } from '../../tracker';
import { useReviewChoices } from './useReviewChoices';
import './reviewChoices.css';
import { SettingsPanel } from './SettingsPanel';

const SCHEDULER_OPTIONS: ReadonlyArray<{ value: SchedulerKind; label: string; hint: string }> = [
  { value: 'fixed', label: 'Fixed intervals', hint: 'Hard, Medium and Easy each bring a question back after set steps.' },
  {
    value: 'fsrs',
    label: 'Adaptive (FSRS)',
    hint: "Plans each question from its own review history, so easy ones come back less often.",
  },
];

export function SchedulerSection() {
  const { choices, loaded, saved, error, save } = useReviewChoices();
  // The slider moves freely; the value is saved when it is let go.
  const [retention, setRetention] = useState(choices.desiredRetention);
  useEffect(() => setRetention(choices.desiredRetention), [choices.desiredRetention]);

  return (
    <SettingsPanel
      title="Scheduler"
      titleId="settings-scheduler-title"
      status={saved && <span class="settings-choices-saved">Saved ✓</span>}
      busy={!loaded}
      help="How the next review of a question is planned. A change applies from each question's next review."
    >
      <div class="settings-options" role="radiogroup" aria-labelledby="settings-scheduler-title">
        {SCHEDULER_OPTIONS.map((option) => (
          <label class={`settings-option${choices.scheduler === option.value ? ' settings-option-chosen' : ''}`}>
            <input
              type="radio"
              name="scheduler"
              value={option.value}
              checked={choices.scheduler === option.value}
              disabled={!loaded}
              onChange={() => void save({ scheduler: option.value })}
            />
            <span class="settings-option-text">
              <span class="settings-option-label">{option.label}</span>
              <span class="settings-option-hint">{option.hint}</span>
            </span>
          </label>
        ))}
      </div>
      {choices.scheduler === 'fsrs' && (
        <div class="settings-retention">
          <label class="settings-retention-row" for="settings-retention">
            <span class="settings-option-label">Desired retention</span>
            <output class="settings-retention-value" for="settings-retention">
              {retention.toFixed(2)}
            </output>
          </label>
          <input
            id="settings-retention"
            class="settings-retention-range"
            type="range"
            min={MIN_RETENTION}
            max={MAX_RETENTION}
            step={0.01}
            value={retention}
            disabled={!loaded}
            onInput={(event) => setRetention(Number((event.currentTarget as HTMLInputElement).value))}
            onChange={(event) => void save({ desiredRetention: Number((event.currentTarget as HTMLInputElement).value) })}
          />
          <p class="settings-option-hint">
            {`The share of reviews you aim to recall, from ${MIN_RETENTION.toFixed(2)} to ${MAX_RETENTION.toFixed(2)}. Higher brings questions back sooner.`}
          </p>
        </div>
      )}
      {error !== '' && (
        <p class="settings-choices-error" role="alert">
          {error}
        </p>
      )}
    </SettingsPanel>
  );
}
