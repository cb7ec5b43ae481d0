// The note saver on controlled time, against a stand-in for the host's bridge.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { FakeHostBridge } from '../../tracker/testing/fakeHostBridge';
import { hostDocumentPerTest } from '../../tracker/testing/hostDocument';

type Saver = typeof import('./noteSaver');

let host: FakeHostBridge;
let saver: Saver;

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});
hostDocumentPerTest(
  () => import('./noteSaver'),
  (bridge, modules) => ((host = bridge), (saver = modules)),
);

const storedNotes = (id: number) => (host.fileValue('lc-progress') as Record<string, { notes: string }> | undefined)?.[id]?.notes;
const saves = () => host.count('plugin:store|save');

describe('scheduleNoteSave', () => {
  it('saves once, 800 ms after the last change, the text of that change', async () => {
    const onSaved = vi.fn();
    saver.scheduleNoteSave(1, 'use', onSaved);
    await vi.advanceTimersByTimeAsync(500);
    saver.scheduleNoteSave(1, 'use a', onSaved);
    await vi.advanceTimersByTimeAsync(500);
    saver.scheduleNoteSave(1, 'use a map', onSaved);
    // 1000 ms after the first change and 500 after the second: nothing saved yet.
    await vi.advanceTimersByTimeAsync(799);
    expect(saves()).toBe(0);
    expect(saver.pendingNoteText(1)).toBe('use a map');
    await vi.advanceTimersByTimeAsync(1);
    await vi.waitFor(() => expect(onSaved).toHaveBeenCalledTimes(1));
    expect(saves()).toBe(1);
    expect(storedNotes(1)).toBe('use a map');
    expect(saver.pendingNoteText(1)).toBeUndefined();
  });

  it('keeps one pending save per question: notes of another question cancel nothing', async () => {
    saver.scheduleNoteSave(1, 'first', () => undefined);
    await vi.advanceTimersByTimeAsync(400);
    saver.scheduleNoteSave(2, 'second', () => undefined);
    expect([saver.pendingNoteText(1), saver.pendingNoteText(2)]).toEqual(['first', 'second']);
    await vi.advanceTimersByTimeAsync(800);
    await vi.waitFor(() => expect(storedNotes(2)).toBe('second'));
    expect(storedNotes(1)).toBe('first');
    expect(saves()).toBe(2);
  });

  it('a failed save keeps its text as unsaved, and the next change saves the newest text', async () => {
    host.failing.set('plugin:store|save', 'No space left on device (os error 28)');
    const onSaved = vi.fn();
    saver.scheduleNoteSave(1, 'lost?', onSaved);
    await vi.advanceTimersByTimeAsync(800);
    await vi.waitFor(() => expect(saves()).toBe(1));
    await vi.advanceTimersByTimeAsync(10);
    expect(onSaved).not.toHaveBeenCalled();
    expect(storedNotes(1)).toBeUndefined();
    expect(saver.pendingNoteText(1)).toBe('lost?');

    host.failing.clear();
    saver.scheduleNoteSave(1, 'lost? no', onSaved);
    await vi.advanceTimersByTimeAsync(800);
    await vi.waitFor(() => expect(onSaved).toHaveBeenCalledTimes(1));
    expect(storedNotes(1)).toBe('lost? no');
    expect(saver.pendingNoteText(1)).toBeUndefined();
  });

  it('a change while a save runs stays pending after that save completes', async () => {
    const release = host.hold('plugin:store|save');
    saver.scheduleNoteSave(1, 'one', () => undefined);
    await vi.advanceTimersByTimeAsync(800);
    await vi.waitFor(() => expect(saves()).toBe(1));
    saver.scheduleNoteSave(1, 'one two', () => undefined);
    release();
    await vi.advanceTimersByTimeAsync(10);
    expect(saver.pendingNoteText(1)).toBe('one two');
    await vi.advanceTimersByTimeAsync(800);
    await vi.waitFor(() => expect(storedNotes(1)).toBe('one two'));
  });
});

describe('flushPendingWrites before a reload', () => {
  it('writes text typed a moment ago at once, and the timer then writes nothing more', async () => {
    const { flushPendingWrites } = await import('../../tracker');
    const onSaved = vi.fn();
    saver.scheduleNoteSave(1, 'typed just now', onSaved);
    saver.scheduleNoteSave(2, 'and here', onSaved);
    await vi.advanceTimersByTimeAsync(100);
    // The stand-in bridge answers on a timer; 50 ms stays well before the saves' own 800.
    const flushed = flushPendingWrites();
    await vi.advanceTimersByTimeAsync(50);
    await flushed;
    expect([storedNotes(1), storedNotes(2)]).toEqual(['typed just now', 'and here']);
    expect(onSaved).toHaveBeenCalledTimes(2);
    expect(saver.pendingNoteText(1)).toBeUndefined();
    await vi.advanceTimersByTimeAsync(1000);
    expect(saves()).toBe(2);
  });

  it('waits for a save already running, and tries a failed one again', async () => {
    const { flushPendingWrites } = await import('../../tracker');
    host.failing.set('plugin:store|save', 'No space left on device (os error 28)');
    saver.scheduleNoteSave(1, 'first try fails', () => undefined);
    await vi.advanceTimersByTimeAsync(800);
    await vi.waitFor(() => expect(saves()).toBe(1));
    await vi.advanceTimersByTimeAsync(10);
    host.failing.clear();
    const flushed = flushPendingWrites();
    await vi.advanceTimersByTimeAsync(50);
    await flushed;
    expect(storedNotes(1)).toBe('first try fails');
    expect(saver.pendingNoteText(1)).toBeUndefined();
  });
});
