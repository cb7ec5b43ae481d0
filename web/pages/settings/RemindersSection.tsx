// Reminders: the time of day for the daily reminder, keeping the app running with its window
// closed, and starting it at login. Only the desktop app can remind; a browser says so.
import { useEffect, useRef, useState } from 'preact/hooks';
import { hostPresent } from '../../bridge';
import { readSettingsRecord } from '../../tracker';
import { DEFAULT_REMINDER_TIME, isReminderTime, reminderSettings, type ReminderSettings } from '../../services/reminderSchedule';
import { changeReminderSettings } from '../../services/reminders';
import { SettingsPanel } from './SettingsPanel';

export function RemindersSection() {
  const [settings, setSettings] = useState<ReminderSettings>({
    reminderTime: DEFAULT_REMINDER_TIME,
    backgroundReminders: false,
    startAtLogin: false,
  });
  const [problem, setProblem] = useState<string | null>(null);
  // Known only once the page runs: the first paint is built without the host.
  const [host, setHost] = useState(false);
  // A choice made before the stored record arrived is newer than it: the late read must not undo it.
  const changed = useRef(false);

  useEffect(() => {
    if (!hostPresent()) return;
    setHost(true);
    let alive = true;
    readSettingsRecord().then(
      (record) => {
        if (alive && !changed.current) setSettings(reminderSettings(record));
      },
      () => undefined,
    );
    return () => {
      alive = false;
    };
  }, []);

  async function change(members: Partial<ReminderSettings>) {
    changed.current = true;
    const next = { ...settings, ...members };
    setSettings(next);
    setProblem(null);
    try {
      await changeReminderSettings(settings, members);
    } catch (error) {
      // What is stored stays as it was; the controls follow it again, as the host already does.
      setSettings(settings);
      setProblem(error instanceof Error ? error.message : String(error));
    }
  }

  return (
    <SettingsPanel
      title="Reminders"
      titleId="settings-reminders-title"
      class="settings-reminders"
      help={
        host
          ? 'A desktop notification says how many reviews are due, each day at this time and when the app starts.'
          : 'Reminders work in the desktop app.'
      }
    >
      {host && (
        <>
          <label class="settings-reminder-row">
            <span>Remind me at</span>
            <input
              type="time"
              class="text-field settings-reminder-time"
              value={settings.reminderTime}
              required
              onChange={(event) => {
                const value = (event.currentTarget as HTMLInputElement).value;
                if (isReminderTime(value)) void change({ reminderTime: value });
              }}
            />
          </label>
          <label class="settings-reminder-row">
            <input
              type="checkbox"
              checked={settings.backgroundReminders}
              onChange={(event) => void change({ backgroundReminders: (event.currentTarget as HTMLInputElement).checked })}
            />
            <span>Keep running in the background to remind me</span>
          </label>
          <label class="settings-reminder-row">
            <input
              type="checkbox"
              checked={settings.startAtLogin}
              onChange={(event) => void change({ startAtLogin: (event.currentTarget as HTMLInputElement).checked })}
            />
            <span>Start at login</span>
          </label>
          {problem !== null && (
            <p class="settings-reminder-problem" role="alert">
              {problem}
            </p>
          )}
        </>
      )}
    </SettingsPanel>
  );
}
