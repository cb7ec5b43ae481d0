// The settings page: the AI key, saved trimmed on "Save Key", and how the AI is used.
import { useEffect, useRef, useState } from 'preact/hooks';
import { hostPresent } from '../../bridge';
import { appConfig } from '../../config';
import { getSettingsReport, saveSettings } from '../../tracker';
import { PageHeading } from '../shared/PageHeading';
import { useFlash } from '../shared/useFlash';
import { DataSection } from './DataSection';
import { OtherTrackersSection } from './OtherTrackersSection';
import { InterviewModeSection } from './InterviewModeSection';
import { LeetCodeAccountSection } from './LeetCodeAccountSection';
import { LeetCodeSection } from './LeetCodeSection';
import { RemindersSection } from './RemindersSection';
import { MotionSection } from './MotionSection';
import { PanelsSection } from './PanelsSection';
import { SchedulerSection } from './SchedulerSection';
import { SettingsPanel } from './SettingsPanel';
import { StudyPlanSection } from './StudyPlanSection';
import './settings.css';

const SAVED_BUTTON_MS = 2000;
// The fixed start of every key the AI service issues; a hint only, never stored.
const KEY_PLACEHOLDER = 'AIza...';

const KEY_STORED_IN_BROWSER = "• Your key is stored in your device's local storage";
const KEY_STORED_IN_HOST = "• Your key is stored in your system's keyring";
export const KEY_STORED_IN_FILE = '• Your key is stored in your data file until the system keyring takes it';
export const KEY_WAITS_FOR_KEYRING = 'Your key is still in your data file: it moves into the system keyring once the keyring works.';

/** The lines of "How the AI works"; the first says where the key really is. */
function howTheAiWorks(inHost: boolean, inDataFile = false): readonly string[] {
  return [
    inHost ? (inDataFile ? KEY_STORED_IN_FILE : KEY_STORED_IN_HOST) : KEY_STORED_IN_BROWSER,
    '• Requests go directly from your device to Google',
    '• Gemini 2.0 Flash Lite is used (free tier)',
    '• The AI gives hints, not full solutions by default',
  ];
}

export default function SettingsPage() {
  const [key, setKey] = useState('');
  const [visible, setVisible] = useState(false);
  const [saved, flashSaved] = useFlash(SAVED_BUTTON_MS);
  const typed = useRef(false);
  const alive = useRef(true);
  // The first paint is built for the browser; the host's own line follows once the page runs.
  const [inHost, setInHost] = useState(false);
  // What the keyring said when the key could not be read or moved into it.
  const [keyringError, setKeyringError] = useState<string | null>(null);
  const [keyInDataFile, setKeyInDataFile] = useState(false);
  const [readingKey, setReadingKey] = useState(true);

  // A link to a section of Settings (the store notice's "Restore a backup") lands on it.
  useEffect(() => {
    const target = location.hash.length > 1 ? document.getElementById(decodeURIComponent(location.hash.slice(1))) : null;
    target?.scrollIntoView({ block: 'start' });
  }, []);

  useEffect(() => {
    alive.current = true;
    setInHost(hostPresent());
    getSettingsReport().then(
      (report) => {
        if (!alive.current) return;
        setReadingKey(false);
        setKeyringError(report.keyringError);
        setKeyInDataFile(report.keyInDataFile);
        // A key typed before the stored one arrived is the user's newer intent.
        if (!typed.current) setKey(report.settings.geminiApiKey ?? '');
      },
      (error: unknown) => {
        // The field stays empty; the keyring's own words say why.
        if (!alive.current) return;
        setReadingKey(false);
        setKeyringError(String(error));
      },
    );
    return () => {
      alive.current = false;
    };
  }, []);

  async function save() {
    try {
      await saveSettings({ geminiApiKey: key.trim() });
    } catch {
      return; // nothing is shown; the button keeps reading "Save Key"
    }
    // The key is in the keyring now and the file holds none.
    setKeyringError(null);
    setKeyInDataFile(false);
    flashSaved();
  }

  return (
    <div class="page-column settings-page">
      <PageHeading title="Settings" subtitle="Configure your AI assistant" />
      <SettingsPanel
        title="Gemini API Key"
        busy={readingKey}
        help={
          <>
            Get a free key at <span class="settings-key-site">{appConfig.services.aiKeySite}</span> — stored only on this
            device.
          </>
        }
      >
        <div class="settings-key-box">
          <input
            type={visible ? 'text' : 'password'}
            class="text-field text-field-page settings-key-field"
            aria-label="Gemini API Key"
            placeholder={KEY_PLACEHOLDER}
            autocomplete="off"
            spellcheck={false}
            value={key}
            onInput={(event) => {
              typed.current = true;
              setKey((event.currentTarget as HTMLInputElement).value);
            }}
          />
          <button type="button" class="settings-key-toggle" onClick={() => setVisible((v) => !v)}>
            {visible ? 'Hide' : 'Show'}
          </button>
        </div>
        <button
          type="button"
          class={`settings-save${saved ? ' settings-save-done' : ' btn-outline'}`}
          onClick={() => void save()}
        >
          {saved ? '✓ Saved!' : 'Save Key'}
        </button>
        {keyringError && (
          <div class="settings-key-notice" role="status">
            {keyInDataFile && <p>{KEY_WAITS_FOR_KEYRING}</p>}
            <p>{keyringError}</p>
          </div>
        )}
      </SettingsPanel>
      <LeetCodeAccountSection />
      <LeetCodeSection />
      <DataSection />
      <OtherTrackersSection />
      <RemindersSection />
      <MotionSection />
      <PanelsSection />
      <SettingsPanel title="How the AI works">
        <div class="settings-about">
          {howTheAiWorks(inHost, keyInDataFile).map((line) => (
            <p class="settings-about-line">{line}</p>
          ))}
        </div>
      </SettingsPanel>
      <StudyPlanSection />
      <SchedulerSection />
      <InterviewModeSection />
    </div>
  );
}
