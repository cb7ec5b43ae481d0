// Settings: interview mode, which hides a due question's category, topics and difficulty
// until its review is recorded.
import { useReviewChoices } from './useReviewChoices';
import './reviewChoices.css';
import { SettingsPanel } from './SettingsPanel';

export function InterviewModeSection() {
  const { choices, loaded, saved, error, save } = useReviewChoices();
  return (
    <SettingsPanel
      title="Interview mode"
      titleId="settings-interview-title"
      status={saved && <span class="settings-choices-saved">Saved ✓</span>}
      busy={!loaded}
    >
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
    </SettingsPanel>
  );
}
