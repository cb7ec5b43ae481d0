// Reminders: the time of day for the daily reminder, keeping the app running with its window
// closed, and starting it at login. Only the desktop app can remind; a browser says so.
import { useEffect, useRef, useState } from 'preact/hooks';
import { hostPresent, invoke } from '../../bridge';
import { readSettingsRecord, updateSettingsRecord } from '../../tracker';
import { DEFAULT_REMINDER_TIME, isReminderTime, reminderSettings, type ReminderSettings } from '../../services/reminderSchedule';
import { applyReminderSettings, remindersChanged } from '../../services/reminders';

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
      if (members.startAtLogin !== undefined) await invoke<null>('set_start_at_login', { enabled: members.startAtLogin });
      // The host hears first: a window closed right after the click already stays in the background.
      if (members.backgroundReminders !== undefined) await applyReminderSettings(next);
      await updateSettingsRecord(members);
      remindersChanged();
    } catch (error) {
      // What is stored stays as it was; the controls and the host follow it again.
      if (members.backgroundReminders !== undefined) void applyReminderSettings(settings).catch(() => undefined);
      setSettings(settings);
      setProblem(error instanceof Error ? error.message : String(error));
    }
  }

  return (
    <section class="glass settings-panel settings-reminders" aria-labelledby="settings-reminders-title">
      <h2 id="settings-reminders-title" class="settings-key-title">
        Reminders
      </h2>
      {host ? (
        <>
          <p class="settings-reminders-help">A desktop notification says how many reviews are due, each day at this time and when the app starts.</p>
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
      ) : (
        <p class="settings-reminders-help">Reminders work in the desktop app.</p>
      )}
    </section>
  );
}
