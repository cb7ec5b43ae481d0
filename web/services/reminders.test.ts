// The reminder's count is what the dashboard lists as due today, custom questions included; a
// change of the reminder choices reaches the host and the settings record, or neither.
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { FakeHostBridge } from '../tracker/testing/fakeHostBridge';
import { hostDocumentPerTest } from '../tracker/testing/hostDocument';
import { dueCount, reminderCounts } from './reminders';

const DAY = 86_400_000;
const due = (id: number) => {
  const solved = new Date(Date.now() - 5 * DAY).toISOString();
  return {
    id,
    status: 'reviewing',
    notes: '',
    solvedAt: solved,
    nextReviewDate: new Date(Date.now() - DAY).toISOString(),
    interval: 3,
    reviewHistory: [{ date: solved, rating: 'Medium', nextInterval: 3 }],
  };
};

beforeEach(() => localStorage.clear());

describe('the reminder count', () => {
  it('counts a due custom question beside the due catalogue questions', async () => {
    localStorage.setItem('lc-progress', JSON.stringify({ 1: due(1), 217: due(217), 1929: due(1929), 5001: due(5001) }));
    localStorage.setItem(
      'lc-custom-questions',
      JSON.stringify([{ id: 1929, title: 'Concatenation of Array', slug: 'concatenation-of-array', difficulty: 'Easy', topics: ['Array'], category: 'Array' }]),
    );
    // 5001 has a record but no question: the dashboard does not list it, so neither is it counted.
    expect(await dueCount()).toBe(3);
  });

  it('is zero with nothing stored', async () => {
    expect(await dueCount()).toBe(0);
  });
});

describe('the plan\'s new questions beside the due reviews', () => {
  it.each([
    ['no plan: none', null, 0],
    ['Blind 75 at 3 a day, its first question solved earlier: 3', { listId: 'blind-75', pace: 3, targetDate: null, holdAbove: null }, 3],
    ['held while more than 1 review is due: none', { listId: 'blind-75', pace: 3, targetDate: null, holdAbove: 1 }, 0],
    ['a list that no longer exists: none', { listId: 'list-gone', pace: 3, targetDate: null, holdAbove: null }, 0],
  ])('%s', async (_name, plan, newCount) => {
    localStorage.setItem('lc-progress', JSON.stringify({ 217: due(217), 1: due(1) }));
    if (plan) localStorage.setItem('lc-study-plan', JSON.stringify(plan));
    await expect(reminderCounts()).resolves.toEqual({ count: 2, newCount });
  });
});

describe('changing the reminder choices in the host', () => {
  const CURRENT = { reminderTime: '09:00', backgroundReminders: false, startAtLogin: false };
  let host: FakeHostBridge;
  let reminders: typeof import('./reminders');
  const hostCalls = () => host.calls.filter((c) => c.cmd.startsWith('set_')).map((c) => [c.cmd, c.args]);

  hostDocumentPerTest(
    () => import('./reminders'),
    (bridge, modules) => ((host = bridge), (reminders = modules)),
  );
  beforeEach(() => {
    host.commands.set('set_background_mode', () => null);
    host.commands.set('set_start_at_login', () => null);
  });

  it('tells the host first, then keeps the choices in the settings record', async () => {
    await reminders.changeReminderSettings(CURRENT, { backgroundReminders: true, startAtLogin: true });
    expect(hostCalls()).toEqual([
      ['set_start_at_login', { enabled: true }],
      ['set_background_mode', { enabled: true }],
    ]);
    expect(host.fileValue('lc-settings')).toMatchObject({ backgroundReminders: true, startAtLogin: true });
  });

  it('a choice the store refuses is taken back in the host', async () => {
    host.failing.set('plugin:store|save', 'No space left on device (os error 28)');
    await expect(reminders.changeReminderSettings(CURRENT, { backgroundReminders: true })).rejects.toBe('No space left on device (os error 28)');
    await vi.waitFor(() =>
      expect(hostCalls()).toEqual([
        ['set_background_mode', { enabled: true }],
        ['set_background_mode', { enabled: false }],
      ]),
    );
    expect(host.fileValue('lc-settings')).toBeUndefined();
  });
});
