// Reminders in the host: once when the app starts with reviews due, then every day at the
// chosen time, the pages tell the host how many reviews are due and the host shows the
// desktop notification. In a plain browser nothing runs.
import { hostPresent, invoke } from '../bridge';
import {
  dueTracked, getAllProgress, getCustomQuestions, getFetchedPlans, getStudyPlan, getUserLists, listChoices, newToday,
  readSettingsRecord, trackedQuestions, updateSettingsRecord,
} from '../tracker';
import { nextReminderAt, reminderSettings, type ReminderSettings } from './reminderSchedule';

// Checked this often, so a machine that slept through the time still reminds on waking.
const CHECK_MS = 15_000;
// Survives reloads of the window's page but not a new start of the app.
const STARTED_KEY = 'mirevo-reminded-at-start';
const CHANGED_EVENT = 'mirevo-reminders-changed';

/** The number the dashboard shows as due today, custom questions included. */
export async function dueCount(): Promise<number> {
  const [progress, custom] = await Promise.all([getAllProgress(), getCustomQuestions()]);
  return dueTracked(custom, progress).length;
}

/** The due reviews and the plan's new questions for today, as the dashboard shows them. */
export async function reminderCounts(now = new Date()): Promise<{ count: number; newCount: number }> {
  const [progress, custom, plan, lists, plans] = await Promise.all([
    getAllProgress(), getCustomQuestions(), getStudyPlan(), getUserLists(), getFetchedPlans(),
  ]);
  const count = dueTracked(custom, progress).length;
  const chosen = listChoices(trackedQuestions(custom), lists, plans).find((c) => c.id === plan.listId);
  if (!chosen) return { count, newCount: 0 };
  const day = newToday({ questions: chosen.questions, progress, pace: plan.pace, dueCount: count, holdAbove: plan.holdAbove, now });
  return { count, newCount: day.next.length };
}

async function remind(): Promise<void> {
  const { count, newCount } = await reminderCounts();
  if (count > 0 || newCount > 0) await invoke<null>('send_reminder', { count, newCount });
}

/** Tells the host what the settings ask of it; the login entry is kept by the host's files. */
async function applyReminderSettings(settings: ReminderSettings): Promise<void> {
  await invoke<null>('set_background_mode', { enabled: settings.backgroundReminders });
}

/**
 * Applies a change of the reminder choices: the host first (a window closed right after the
 * click already stays in the background), then the settings record, then the running
 * reminders. On a failure what is stored stays as it was and the host follows `current` again.
 */
export async function changeReminderSettings(current: ReminderSettings, members: Partial<ReminderSettings>): Promise<void> {
  try {
    if (members.startAtLogin !== undefined) await invoke<null>('set_start_at_login', { enabled: members.startAtLogin });
    if (members.backgroundReminders !== undefined) await applyReminderSettings({ ...current, ...members });
    await updateSettingsRecord(members);
    window.dispatchEvent(new Event(CHANGED_EVENT));
  } catch (error) {
    if (members.backgroundReminders !== undefined) void applyReminderSettings(current).catch(() => undefined);
    throw error;
  }
}

export function startReminders(): () => void {
  if (!hostPresent()) return () => undefined;
  let next: Date | null = null;
  let stopped = false;

  async function plan(): Promise<void> {
    const settings = reminderSettings(await readSettingsRecord());
    await applyReminderSettings(settings);
    next = nextReminderAt(new Date(), settings.reminderTime);
  }

  function check(): void {
    if (stopped || next === null || Date.now() < next.getTime()) return;
    next = null;
    void remind()
      .catch(() => undefined)
      .finally(() => void plan().catch(() => undefined));
  }

  const first = sessionStorage.getItem(STARTED_KEY) === null;
  sessionStorage.setItem(STARTED_KEY, '1');
  void plan()
    .catch(() => undefined)
    .then(() => (first ? remind() : undefined))
    .catch(() => undefined);
  const timer = window.setInterval(check, CHECK_MS);
  const onChanged = () => void plan().catch(() => undefined);
  window.addEventListener(CHANGED_EVENT, onChanged);
  return () => {
    stopped = true;
    window.clearInterval(timer);
    window.removeEventListener(CHANGED_EVENT, onChanged);
  };
}
