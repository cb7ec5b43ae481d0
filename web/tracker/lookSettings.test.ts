// The look choices in the settings record: read as optional members, changed without
// touching the key, and kept when the key is saved.
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { lookChoicesOf } from './lookChoices';
import type { FakeHostBridge } from './testing/fakeHostBridge';
import { hostDocumentPerTest } from './testing/hostDocument';

type Tracker = typeof import('./index');
const stored = (key: string): unknown => JSON.parse(localStorage.getItem(key) ?? 'null');

describe('look choices of a stored record', () => {
  it.each([
    ['an older record without them', { geminiApiKey: 'k' }, {}],
    ['both set', { motion: 'reduced', panels: 'dark' }, { motion: 'reduced', panels: 'dark' }],
    ['unknown values', { motion: 'slow', panels: 'Dark' }, {}],
    ['wrong types', { motion: 1, panels: null }, {}],
    ['no object at all', [1, 2], {}],
    ['null', null, {}],
  ])('%s', (_name, record, expected) => {
    expect(lookChoicesOf(record)).toEqual(expected);
  });
});

describe('look choices in a browser', () => {
  let tracker: Tracker;
  beforeEach(async () => {
    vi.resetModules();
    localStorage.clear();
    tracker = await import('./index');
  });

  it('are saved beside the key, and saving the key keeps them', async () => {
    await tracker.saveSettings({ geminiApiKey: 'AIza-1' });
    await tracker.saveLookSettings({ panels: 'dark' });
    await tracker.saveLookSettings({ motion: 'reduced' });
    expect(stored('lc-settings')).toEqual({ geminiApiKey: 'AIza-1', panels: 'dark', motion: 'reduced' });
    await tracker.saveSettings({ geminiApiKey: 'AIza-2' });
    expect(stored('lc-settings')).toEqual({ geminiApiKey: 'AIza-2', panels: 'dark', motion: 'reduced' });
    await expect(tracker.getLookSettings()).resolves.toEqual({ panels: 'dark', motion: 'reduced' });
  });

  it('an unreadable record reads as no choice and is replaced by a well-formed one', async () => {
    localStorage.setItem('lc-settings', '{"geminiApiKey": ');
    await expect(tracker.getLookSettings()).resolves.toEqual({});
    await tracker.saveLookSettings({ panels: 'light' });
    expect(stored('lc-settings')).toEqual({ geminiApiKey: '', panels: 'light' });
  });
});

describe('look choices in the host', () => {
  let host: FakeHostBridge;
  let tracker: Tracker;
  hostDocumentPerTest(
    () => import('./index'),
    (bridge, modules) => ((host = bridge), (tracker = modules)),
  );

  it('live in the store file and never reach the keyring', async () => {
    host.seed('lc-settings', { geminiApiKey: '' });
    await tracker.saveLookSettings({ motion: 'full', panels: 'dark' });
    expect(host.fileValue('lc-settings')).toEqual({ geminiApiKey: '', motion: 'full', panels: 'dark' });
    expect(host.count('set_ai_key')).toBe(0);
    await tracker.saveSettings({ geminiApiKey: 'AIza-key' });
    expect(host.keyring).toBe('AIza-key');
    expect(host.fileValue('lc-settings')).toEqual({ geminiApiKey: '', motion: 'full', panels: 'dark' });
  });
});
