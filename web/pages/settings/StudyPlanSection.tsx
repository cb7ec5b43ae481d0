// Settings: the plan — which list to follow, how many new questions a day, an optional target
// date, and whether new questions wait while many reviews are due. Saved on each change.
import { useEffect, useState } from 'preact/hooks';
import { hostPresent } from '../../bridge';
import { DEFAULT_STUDY_PLAN, MAX_PACE, getStudyPlan, saveStudyPlan, type StudyPlan } from '../../tracker';
import { useFlash } from '../shared/useFlash';
import { useListChoices } from '../shared/useListChoices';
import { SettingsPanel } from './SettingsPanel';
import './reviewChoices.css';
import './studyPlan.css';

const DEFAULT_HOLD = 10;

export function StudyPlanSection() {
  const [plan, setPlan] = useState<StudyPlan>(DEFAULT_STUDY_PLAN);
  const [loaded, setLoaded] = useState(false);
  const [error, setError] = useState('');
  const [saved, flashSaved] = useFlash(2000);
  const [version, setVersion] = useState(0);
  const { choices } = useListChoices(version);

  // LeetCode's plans join the choices once read (again when a week old); offline they wait.
  useEffect(() => {
    if (!hostPresent()) return;
    let shown = true;
    void import('../../services/leetcodePlans').then(async ({ refreshPlans }) => {
      if ((await refreshPlans()) && shown) setVersion((v) => v + 1);
    });
    return () => {
      shown = false;
    };
  }, []);

  useEffect(() => {
    getStudyPlan().then(
      (stored) => {
        setPlan(stored);
        setLoaded(true);
      },
      (failure: unknown) => setError(`The plan could not be read: ${String(failure)}`),
    );
  }, []);

  async function save(change: Partial<StudyPlan>) {
    const next = { ...plan, ...change };
    setPlan(next);
    try {
      setPlan(await saveStudyPlan(next));
      setError('');
      flashSaved();
    } catch (failure) {
      setError(`The plan could not be saved: ${String(failure)}`);
    }
  }

  const paceOf = (text: string) => Math.min(MAX_PACE, Math.max(1, Math.trunc(Number(text)) || 1));

  return (
    <SettingsPanel
      title="Study plan"
      titleId="settings-study-plan"
      busy={!loaded && error === ''}
      status={saved && <span class="settings-choices-saved">Saved ✓</span>}
      help="The dashboard offers the plan's next questions each day, below the due reviews."
    >
      <div class="study-plan-fields">
        <label class="study-plan-field">
          <span>List</span>
          <select
            class="study-plan-input"
            value={plan.listId ?? ''}
            disabled={!loaded}
            onChange={(e) => void save({ listId: e.currentTarget.value || null })}
          >
            <option value="">No plan</option>
            {choices.map((c) => (
              <option value={c.id}>{`${c.name} (${c.questions.length})`}</option>
            ))}
          </select>
        </label>
        <label class="study-plan-field">
          <span>New questions a day</span>
          <input
            class="study-plan-input"
            type="number"
            min={1}
            max={MAX_PACE}
            value={plan.pace}
            disabled={!loaded}
            onChange={(e) => void save({ pace: paceOf(e.currentTarget.value) })}
          />
        </label>
        <label class="study-plan-field">
          <span>Target date</span>
          <input
            class="study-plan-input"
            type="date"
            value={plan.targetDate ?? ''}
            disabled={!loaded}
            onChange={(e) => void save({ targetDate: e.currentTarget.value || null })}
          />
        </label>
      </div>
      <label class={`settings-option${plan.holdAbove !== null ? ' settings-option-chosen' : ''}`}>
        <input
          type="checkbox"
          checked={plan.holdAbove !== null}
          disabled={!loaded}
          onChange={(e) => void save({ holdAbove: e.currentTarget.checked ? DEFAULT_HOLD : null })}
        />
        <span class="settings-option-text">
          <span class="settings-option-label">Hold new questions while many reviews are due</span>
          <span class="settings-option-hint">Keeps a heavy review day light: no new questions while more reviews are due than you allow.</span>
        </span>
      </label>
      {plan.holdAbove !== null && (
        <label class="study-plan-field">
          <span>Hold new questions while more than this many reviews are due</span>
          <input
            class="study-plan-input"
            type="number"
            min={0}
            value={plan.holdAbove}
            onChange={(e) => void save({ holdAbove: Math.max(0, Math.trunc(Number(e.currentTarget.value)) || 0) })}
          />
        </label>
      )}
      {error !== '' && (
        <p class="settings-choices-error" role="alert">
          {error}
        </p>
      )}
    </SettingsPanel>
  );
}
