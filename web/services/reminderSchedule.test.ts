// The reminder time rules, in a zone with daylight-saving changes.
import { afterAll, describe, expect, it } from 'vitest';

const previousZone = process.env.TZ;
process.env.TZ = 'Europe/Berlin';
afterAll(() => {
  if (previousZone === undefined) delete process.env.TZ;
  else process.env.TZ = previousZone;
});

const { DEFAULT_REMINDER_TIME, nextReminderAt, reminderSettings } = await import('./reminderSchedule');

describe('next reminder', () => {
  it.each([
    ['later today', new Date(2025, 5, 2, 8, 0), '09:00', new Date(2025, 5, 2, 9, 0)],
    ['tomorrow once the time has passed', new Date(2025, 5, 2, 9, 0), '09:00', new Date(2025, 5, 3, 9, 0)],
    ['across a month end', new Date(2025, 4, 31, 22, 0), '07:30', new Date(2025, 5, 1, 7, 30)],
    ['across the clocks going forward', new Date(2025, 2, 29, 10, 0), '09:00', new Date(2025, 2, 30, 9, 0)],
    ['across the clocks going back', new Date(2025, 9, 25, 10, 0), '09:00', new Date(2025, 9, 26, 9, 0)],
    ['an unusable time falls back to 09:00', new Date(2025, 5, 2, 8, 0), '25:99', new Date(2025, 5, 2, 9, 0)],
  ])('%s', (_name, after, time, expected) => {
    expect(nextReminderAt(after, time).getTime()).toBe(expected.getTime());
  });

  it('on the night the clocks skip the hour, a time inside it comes an hour later', () => {
    const at = nextReminderAt(new Date(2025, 2, 30, 1, 0), '02:30');
    expect([at.getDate(), at.getHours(), at.getMinutes()]).toEqual([30, 3, 30]);
  });
});

describe('stored reminder choices', () => {
  it.each([
    [{}, { reminderTime: DEFAULT_REMINDER_TIME, backgroundReminders: false, startAtLogin: false }],
    [{ reminderTime: '18:45', backgroundReminders: true, startAtLogin: true }, { reminderTime: '18:45', backgroundReminders: true, startAtLogin: true }],
    [{ reminderTime: '9:00', backgroundReminders: 'yes', startAtLogin: 1 }, { reminderTime: '09:00', backgroundReminders: false, startAtLogin: false }],
  ])('%o', (record, expected) => {
    expect(reminderSettings(record)).toEqual(expected);
  });
});
