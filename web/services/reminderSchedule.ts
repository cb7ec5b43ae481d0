// When the next reminder is due, and the reminder choices as stored in the settings record.
// Pure, so the rules can be read and tested without a clock.

export const DEFAULT_REMINDER_TIME = '09:00';

export interface ReminderSettings {
  /** Local time of day, "HH:MM". */
  reminderTime: string;
  /** Keep the app running with its window closed, to remind later. */
  backgroundReminders: boolean;
  /** Start the app, in the background, at login. */
  startAtLogin: boolean;
}

const TIME = /^([01]\d|2[0-3]):([0-5]\d)$/;

export function isReminderTime(text: unknown): text is string {
  return typeof text === 'string' && TIME.test(text);
}

/** The choices from the stored record; a missing or unusable member takes its default. */
export function reminderSettings(record: Record<string, unknown>): ReminderSettings {
  return {
    reminderTime: isReminderTime(record.reminderTime) ? record.reminderTime : DEFAULT_REMINDER_TIME,
    backgroundReminders: record.backgroundReminders === true,
    startAtLogin: record.startAtLogin === true,
  };
}

/**
 * The first instant after `after` at the local time of day `time`. Where the clocks skip that
 * time the reminder comes at the same wall-clock reading the calendar gives (an hour later).
 */
export function nextReminderAt(after: Date, time: string): Date {
  const [hours, minutes] = (isReminderTime(time) ? time : DEFAULT_REMINDER_TIME).split(':').map(Number) as [number, number];
  const at = new Date(after.getFullYear(), after.getMonth(), after.getDate(), hours, minutes, 0, 0);
  if (at.getTime() <= after.getTime()) {
    return new Date(after.getFullYear(), after.getMonth(), after.getDate() + 1, hours, minutes, 0, 0);
  }
  return at;
}
