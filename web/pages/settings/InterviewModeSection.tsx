// Settings: interview mode, which hides a due question's category, topics and difficulty
// until its review is recorded.
import { useReviewChoices } from './useReviewChoices';
import './reviewChoices.css';

export function InterviewModeSection() {
  const { choices, loaded, saved, error, save } = useReviewChoices();
  return (
    <section class="glass settings-panel settings-choices" aria-labelledby="settings-interview-title">
      <div class="settings-choices-head">
        <h2 id="settings-interview-title" class="settings-key-title">
          Interview mode
        </h2>
        {saved && <span class="settings-choices-saved">Saved ✓</span>}
      </div>
      <label class={`settings-option${choices.interviewMode ? ' settings-option-chosen' : ''}`}>
        <input
          type="checkbox"
          checked={choices.interviewMode}
          disabled={!loaded}
          onChange={(event) => void save({ interviewMode: (event.currentTarget as HTMLInputElement).checked })}
        />
        <span class="settings-option-text">
          <span class="settings-option-label">Hide details of due questions</span>
          <span class="settings-option-hint">
            A question due for review shows no category, topics or difficulty until its review is recorded, so the review
            also tests recognising the pattern.
          </span>
        </span>
      </label>
      {error !== '' && (
        <p class="settings-choices-error" role="alert">
          {error}
        </p>
      )}
    </section>
  );
}
