// Tracker operations inside the host, against a stand-in for the injected bridge.
import { describe, expect, it, vi } from 'vitest';
import { FakeHostBridge, STORE_RID } from './testing/fakeHostBridge';
import { hostDocumentPerTest } from './testing/hostDocument';

type Tracker = typeof import('./index');

let host: FakeHostBridge;
let tracker: Tracker;

const RECORD = {
  id: 1, status: 'reviewing', notes: 'old', solvedAt: '2025-01-01T00:00:00.000Z',
  nextReviewDate: '2025-01-04T00:00:00.000Z', interval: 3, reviewHistory: [],
};

hostDocumentPerTest(
  () => import('./index'),
  (bridge, modules) => ((host = bridge), (tracker = modules)),
);

describe('value routing in the host', () => {
  it('opens lc-data.json once per document, without options, and reads through get', async () => {
    host.seed('lc-progress', { 1: RECORD });
    await expect(tracker.getAllProgress()).resolves.toEqual({ 1: RECORD });
    await tracker.getCustomQuestions();
    await tracker.readTrackerValue('lc-settings', { geminiApiKey: '' });
    expect(host.calls.filter((c) => c.cmd === 'plugin:store|load')).toEqual([
      { cmd: 'plugin:store|load', args: { path: 'lc-data.json' } },
    ]);
    expect(host.calls.find((c) => c.cmd === 'plugin:store|get')?.args).toEqual({ rid: STORE_RID, key: 'lc-progress' });
    expect(localStorage.length).toBe(0);
  });

  it.each([
    ['absent', undefined],
    ['null', null],
    ['of another kind', [RECORD]],
  ])('a key that is %s reads as the fallback', async (_name, value) => {
    if (value !== undefined) host.seed('lc-progress', value);
    await expect(tracker.readTrackerValue('lc-progress', {})).resolves.toEqual({});
  });

  it('a write resolves only once save has answered, so the change is in the file', async () => {
    await tracker.writeTrackerValue('lc-custom-questions', [{ id: 5 }]);
    expect(host.fileValue('lc-custom-questions')).toEqual([{ id: 5 }]);
    expect(host.calls.map((c) => c.cmd).slice(-2)).toEqual(['plugin:store|set', 'plugin:store|save']);
  });

  it('picks the storage at each call', async () => {
    FakeHostBridge.uninstall();
    await tracker.writeTrackerValue('lc-settings', { geminiApiKey: 'browser' });
    host.install();
    await tracker.writeTrackerValue('lc-settings', { geminiApiKey: '' });
    expect(localStorage.getItem('lc-settings')).toBe('{"geminiApiKey":"browser"}');
    expect(host.fileValue('lc-settings')).toEqual({ geminiApiKey: '' });
  });

  it('a failed load fails every later read and write of the document with the same reason', async () => {
    host.failing.set('plugin:store|load', 'unknown path');
    await expect(tracker.getAllProgress()).rejects.toBe('unknown path');
    host.failing.clear();
    await expect(tracker.markSolved(1, 3)).rejects.toBe('unknown path');
    await expect(tracker.getStoreHandle()).rejects.toBe('unknown path');
    expect(host.count('plugin:store|load')).toBe(1);
  });

  it('a bridge failure reaches the caller unchanged', async () => {
    host.failing.set('plugin:store|get', 'The resource id 7 is invalid.');
    await expect(tracker.getProgress(1)).rejects.toBe('The resource id 7 is invalid.');
  });
});

describe('a review through the bridge', () => {
  it('reads the record once, then sets and saves it', async () => {
    host.seed('lc-progress', { 1: RECORD });
    await tracker.getStoreHandle();
    const before = host.calls.length;
    await tracker.recordReview(1, 'Easy', 7);
    expect(host.calls.slice(before).map((c) => c.cmd)).toEqual(['plugin:store|get', 'plugin:store|set', 'plugin:store|save']);
    expect(host.fileValue('lc-progress')).toMatchObject({ 1: { interval: 7 } });
  });

  it('a failed save puts back the record it read', async () => {
    host.seed('lc-progress', { 1: RECORD });
    host.failing.set('plugin:store|save', 'No space left on device (os error 28)');
    await expect(tracker.recordReview(1, 'Easy', 7)).rejects.toBe('No space left on device (os error 28)');
    expect(host.memory.get('lc-progress')).toEqual({ 1: RECORD });
  });
});

describe('a failed save', () => {
  it.each([
    ['replacing a value', true],
    ['adding a key', false],
  ])('rejects, leaves the file and the memory as they were (%s)', async (_name, existed) => {
    if (existed) host.seed('lc-progress', { 1: RECORD });
    host.failing.set('plugin:store|save', 'No space left on device (os error 28)');
    await expect(tracker.updateNotes(1, 'new')).rejects.toBe('No space left on device (os error 28)');
    expect(host.fileValue('lc-progress')).toEqual(existed ? { 1: RECORD } : undefined);
    expect(host.memory.has('lc-progress')).toBe(existed);
    host.failing.clear();
    await expect(tracker.getProgress(1)).resolves.toEqual(existed ? RECORD : null);
  });
});

describe('an import or a restore lands whole or not at all', () => {
  const QUESTION = { id: 3000, title: 'T', slug: 't', difficulty: 'Easy', topics: [], category: 'General' };
  const FILE = JSON.stringify({
    'lc-progress': { 3000: { ...RECORD, id: 3000 } },
    'lc-custom-questions': [QUESTION],
    'lc-settings': { leetcodeUsername: 'someone' },
  });

  it.each([
    ['the progress is refused', () => host.failingSets.set('lc-progress', 'the arguments are larger than 64 MiB')],
    ['the save fails', () => host.failing.set('plugin:store|save', 'No space left on device (os error 28)')],
  ])('an import where %s changes nothing, in memory or in the file', async (_name, fault) => {
    host.seed('lc-progress', { 1: RECORD });
    host.seed('lc-settings', { geminiApiKey: '', leetcodeUsername: 'me' });
    const planned = await tracker.planImport(FILE);
    if (!planned.ok) throw new Error(planned.error);
    fault();
    await expect(tracker.applyImport(planned.plan)).rejects.toBeTruthy();
    expect(host.fileValue('lc-custom-questions')).toBeUndefined();
    expect(host.fileValue('lc-settings')).toEqual({ geminiApiKey: '', leetcodeUsername: 'me' });
    expect(host.fileValue('lc-progress')).toEqual({ 1: RECORD });
    expect(host.memory.has('lc-custom-questions')).toBe(false);
    expect(host.memory.get('lc-settings')).toEqual({ geminiApiKey: '', leetcodeUsername: 'me' });
    expect(host.memory.get('lc-progress')).toEqual({ 1: RECORD });
  });

  it('a restore whose progress is refused keeps the tracker as it was', async () => {
    host.seed('lc-progress', { 1: RECORD });
    host.seed('lc-custom-questions', [QUESTION]);
    host.failingSets.set('lc-progress', 'the arguments are larger than 64 MiB');
    await expect(tracker.restoreTrackerValues({ 'lc-progress': {}, 'lc-custom-questions': [] })).rejects.toBeTruthy();
    expect(host.memory.get('lc-custom-questions')).toEqual([QUESTION]);
    expect(host.memory.get('lc-progress')).toEqual({ 1: RECORD });
  });
});

describe('one queue per document', () => {
  it('a notes save started during a review both survive', async () => {
    host.seed('lc-progress', { 1: RECORD });
    const review = tracker.recordReview(1, 'Easy', 7);
    const notes = tracker.updateNotes(1, 'written while the review ran');
    await Promise.all([review, notes]);
    const saved = (host.fileValue('lc-progress') as Record<string, { notes: string; interval: number; reviewHistory: unknown[] }>)[1];
    expect(saved.notes).toBe('written while the review ran');
    expect(saved.interval).toBe(7);
    expect(saved.reviewHistory).toHaveLength(1);
  });

  it('reads see every write queued before them; a failed operation does not stop the queue', async () => {
    host.failing.set('set_ai_key', 'keyring locked');
    const results = await Promise.allSettled([
      tracker.markSolved(2, 3),
      tracker.saveSettings({ geminiApiKey: 'k' }),
      tracker.addCustomQuestion({ id: 3000, title: 'T', slug: 't', difficulty: 'Easy', topics: [], category: 'General' }),
      tracker.getProgress(2),
      tracker.getCustomQuestions(),
    ]);
    expect(results.map((r) => r.status)).toEqual(['fulfilled', 'rejected', 'fulfilled', 'fulfilled', 'fulfilled']);
    expect(results[3]).toMatchObject({ value: { id: 2, interval: 3 } });
    expect(results[4]).toMatchObject({ value: [{ id: 3000 }] });
  });
});

describe('a slow keyring', () => {
  it.each([
    ['reading the key', 'get_ai_key', () => tracker.getSettings()],
    ['saving the key', 'set_ai_key', () => tracker.saveSettings({ geminiApiKey: 'AIza-slow' })],
  ])('holds up no progress or notes operation while %s', async (_name, cmd, keyOperation) => {
    host.seed('lc-progress', { 1: RECORD });
    const release = host.hold(cmd);
    let keyDone = false;
    const key = keyOperation().then(() => (keyDone = true));
    await expect(tracker.markSolved(2, 3)).resolves.toMatchObject({ id: 2, interval: 3 });
    await expect(tracker.updateNotes(1, 'while the keyring thinks')).resolves.toBeUndefined();
    await expect(tracker.getProgress(1)).resolves.toMatchObject({ notes: 'while the keyring thinks' });
    expect(keyDone).toBe(false);
    release();
    await key;
    expect(host.fileValue('lc-progress')).toMatchObject({ 1: { notes: 'while the keyring thinks' }, 2: { interval: 3 } });
  });

  it('key operations keep their order among themselves', async () => {
    const release = host.hold('set_ai_key');
    const first = tracker.saveSettings({ geminiApiKey: 'AIza-first' });
    const second = tracker.saveSettings({ geminiApiKey: 'AIza-second' });
    const read = tracker.getSettings();
    release();
    await Promise.all([first, second]);
    await expect(read).resolves.toEqual({ geminiApiKey: 'AIza-second' });
    expect(host.keyring).toBe('AIza-second');
  });

  it("the key's move out of the file is made once, however many reads wait on it", async () => {
    host.seed('lc-settings', { geminiApiKey: 'AIza-old-file' });
    const release = host.hold('set_ai_key');
    const first = tracker.getSettings();
    await vi.waitFor(() => expect(host.count('set_ai_key')).toBe(1));
    const second = tracker.getSettings();
    release();
    await expect(first).resolves.toEqual({ geminiApiKey: 'AIza-old-file' });
    await expect(second).resolves.toEqual({ geminiApiKey: 'AIza-old-file' });
    expect(host.count('set_ai_key')).toBe(1);
    expect(host.fileValue('lc-settings')).toEqual({ geminiApiKey: '' });
  });
});

describe('settings in the host', () => {
  it('a key found in the stored record moves to the keyring and is blanked in the file', async () => {
    host.seed('lc-settings', { geminiApiKey: 'AIza-old-file' });
    await expect(tracker.getSettings()).resolves.toEqual({ geminiApiKey: 'AIza-old-file' });
    expect(host.keyring).toBe('AIza-old-file');
    expect(host.fileValue('lc-settings')).toEqual({ geminiApiKey: '' });
    await expect(tracker.getSettings()).resolves.toEqual({ geminiApiKey: 'AIza-old-file' });
    expect(host.count('set_ai_key')).toBe(1);
    expect(host.count('get_ai_key')).toBe(1);
  });

  it('a failed move leaves the key in the file and in use, says why, and is tried again next time', async () => {
    host.seed('lc-settings', { geminiApiKey: 'AIza-old-file' });
    host.failing.set('set_ai_key', 'The keyring did not answer in time.');
    await expect(tracker.getSettingsReport()).resolves.toEqual({
      settings: { geminiApiKey: 'AIza-old-file' },
      keyringError: 'The keyring did not answer in time.',
      keyInDataFile: true,
    });
    await expect(tracker.getSettings()).resolves.toEqual({ geminiApiKey: 'AIza-old-file' });
    expect(host.count('set_ai_key')).toBe(2);
    expect(host.fileValue('lc-settings')).toEqual({ geminiApiKey: 'AIza-old-file' });
    expect(host.keyring).toBe('');
    host.failing.clear();
    await expect(tracker.getSettingsReport()).resolves.toEqual({
      settings: { geminiApiKey: 'AIza-old-file' },
      keyringError: null,
      keyInDataFile: false,
    });
    expect(host.keyring).toBe('AIza-old-file');
    expect(host.fileValue('lc-settings')).toEqual({ geminiApiKey: '' });
  });

  it('saving puts the key in the keyring and never in the file; the empty key removes it', async () => {
    await tracker.saveSettings({ geminiApiKey: 'AIza-new' });
    expect(host.keyring).toBe('AIza-new');
    expect(host.fileValue('lc-settings')).toEqual({ geminiApiKey: '' });
    await expect(tracker.getSettings()).resolves.toEqual({ geminiApiKey: 'AIza-new' });
    await tracker.saveSettings({ geminiApiKey: '' });
    expect(host.calls.filter((c) => c.cmd === 'set_ai_key').at(-1)?.args).toEqual({ key: '' });
    expect(host.keyring).toBe('');
    await expect(tracker.getSettings()).resolves.toEqual({ geminiApiKey: '' });
  });

  it('a keyring failure rejects and writes nothing', async () => {
    host.failing.set('set_ai_key', 'no keyring');
    await expect(tracker.saveSettings({ geminiApiKey: 'AIza-new' })).rejects.toBe('no keyring');
    expect(host.count('plugin:store|set')).toBe(0);
    host.failing.set('get_ai_key', 'no keyring');
    await expect(tracker.getSettings()).rejects.toBe('no keyring');
  });
});

describe('StoreHandle', () => {
  it.each([
    ['set', ['k', { a: 1 }], 'plugin:store|set', { key: 'k', value: { a: 1 } }, undefined],
    ['get', ['k'], 'plugin:store|get', { key: 'k' }, { a: 1 }],
    ['get', ['missing'], 'plugin:store|get', { key: 'missing' }, undefined],
    ['has', ['k'], 'plugin:store|has', { key: 'k' }, true],
    ['keys', [], 'plugin:store|keys', {}, ['k']],
    ['values', [], 'plugin:store|values', {}, [{ a: 1 }]],
    ['entries', [], 'plugin:store|entries', {}, [['k', { a: 1 }]]],
    ['length', [], 'plugin:store|length', {}, 1],
    ['reload', [{ ignoreDefaults: true }], 'plugin:store|reload', { ignoreDefaults: true }, undefined],
    ['save', [], 'plugin:store|save', {}, undefined],
    ['delete', ['k'], 'plugin:store|delete', { key: 'k' }, true],
    ['clear', [], 'plugin:store|clear', {}, undefined],
    ['reset', [], 'plugin:store|reset', {}, undefined],
    ['close', [], 'plugin:resources|close', {}, undefined],
  ])('%s sends its command with the resource id', async (method, args, cmd, sent, result) => {
    host.seed('k', { a: 1 });
    const handle = await tracker.getStoreHandle();
    const call = (handle as unknown as Record<string, (...a: unknown[]) => Promise<unknown>>)[method];
    await expect(call.apply(handle, args)).resolves.toEqual(result);
    expect(host.calls.at(-1)).toEqual({ cmd, args: { rid: STORE_RID, ...sent } });
  });

  it('static load and get name a store by path', async () => {
    const loaded = await tracker.StoreHandle.load('lc-data.json', { autoSave: 100 });
    expect(host.calls.at(-1)?.args).toEqual({ path: 'lc-data.json', options: { autoSave: 100 } });
    expect(loaded.rid).toBe(STORE_RID);
    expect((await tracker.StoreHandle.get('lc-data.json'))?.rid).toBe(STORE_RID);
    await expect(tracker.StoreHandle.get('other.json')).resolves.toBeNull();
  });

  it('change listeners see their store and key only, and stop when asked', async () => {
    const handle = await tracker.getStoreHandle();
    const keyValues: unknown[] = [];
    const changes: unknown[] = [];
    const stopKey = await handle.onKeyChange('lc-progress', (value) => keyValues.push(value));
    await handle.onChange((key, value) => changes.push([key, value]));
    await handle.set('lc-progress', { 1: RECORD });
    await handle.set('lc-settings', { geminiApiKey: '' });
    host.emit('store://change', { path: '/elsewhere.json', resourceId: 99, key: 'lc-progress', value: 1, exists: true });
    await handle.delete('lc-progress');
    await stopKey();
    await handle.set('lc-progress', {});
    expect(keyValues).toEqual([{ 1: RECORD }, undefined]);
    expect(changes).toEqual([
      ['lc-progress', { 1: RECORD }], ['lc-settings', { geminiApiKey: '' }], ['lc-progress', undefined], ['lc-progress', {}],
    ]);
  });
});
