// The solve timer's arithmetic, its stored form across a reload, and the dialog's time field.
import { beforeEach, describe, expect, it, vi } from 'vitest';
import {
  clockText,
  durationFromField,
  elapsedMs,
  elapsedSeconds,
  minutesText,
  pauseTimer,
  readTimer,
  resumeTimer,
  startTimer,
  TIMER_KEY,
  timerOf,
  writeTimer,
} from './solveTimer';

beforeEach(() => sessionStorage.clear());

describe('counting', () => {
  it('counts running stretches only, across pause and resume', () => {
    let timer = startTimer(217, 'Contains Duplicate', 1_000);
    expect(elapsedMs(timer, 61_000)).toBe(60_000);
    timer = pauseTimer(timer, 61_000);
    // Paused: the clock moves on, the timer does not.
    expect(elapsedMs(timer, 500_000)).toBe(60_000);
    timer = resumeTimer(timer, 500_000);
    expect(elapsedSeconds(timer, 530_400)).toBe(90);
    // Pausing twice or resuming a running timer changes nothing.
    expect(resumeTimer(timer, 600_000)).toBe(timer);
    const paused = pauseTimer(timer, 530_000);
    expect(pauseTimer(paused, 900_000)).toBe(paused);
  });

  it('never counts backwards when the clock is set back', () => {
    const timer = { ...startTimer(1, 'Two Sum', 10_000), elapsedMs: 5_000 };
    expect(elapsedMs(timer, 2_000)).toBe(5_000);
  });

  it.each([
    [0, '0:00'],
    [59_999, '0:59'],
    [65_000, '1:05'],
    [3_729_000, '1:02:09'],
  ])('%i ms reads %s', (ms, text) => expect(clockText(ms)).toBe(text));
});

describe('across a reload', () => {
  it('a running timer read back in a fresh module counts from where it started', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    try {
      vi.setSystemTime(100_000);
      writeTimer(startTimer(217, 'Contains Duplicate', Date.now()));
      vi.setSystemTime(400_000);
      vi.resetModules();
      const reloaded = await import('./solveTimer');
      const timer = reloaded.readTimer();
      expect(timer?.questionId).toBe(217);
      expect(reloaded.elapsedSeconds(timer!, Date.now())).toBe(300);
    } finally {
      vi.useRealTimers();
    }
  });

  it('a paused timer keeps its count; a cleared one is gone', () => {
    writeTimer(pauseTimer(startTimer(3, 'Longest Substring', 0), 42_000));
    expect(readTimer()).toEqual({ questionId: 3, title: 'Longest Substring', startedAt: null, elapsedMs: 42_000 });
    writeTimer(null);
    expect(sessionStorage.getItem(TIMER_KEY)).toBeNull();
    expect(readTimer()).toBeNull();
  });

  it.each([
    ['no value', null],
    ['malformed JSON', '{"questionId": 1'],
    ['not an object', '42'],
    ['no question', '{"title":"x","startedAt":null,"elapsedMs":0}'],
    ['a fractional question id', '{"questionId":1.5,"title":"x","startedAt":null,"elapsedMs":0}'],
    ['a negative count', '{"questionId":1,"title":"x","startedAt":null,"elapsedMs":-5}'],
    ['a text start', '{"questionId":1,"title":"x","startedAt":"now","elapsedMs":0}'],
  ])('%s reads as no timer', (_name, text) => expect(timerOf(text)).toBeNull());

  it('tells the pages of the window at each change', () => {
    const heard: unknown[] = [];
    const listener = (event: Event) => heard.push((event as CustomEvent).detail);
    window.addEventListener('mirevo-solve-timer-change', listener);
    const timer = startTimer(1, 'Two Sum', 0);
    writeTimer(timer);
    writeTimer(null);
    window.removeEventListener('mirevo-solve-timer-change', listener);
    expect(heard).toEqual([timer, null]);
  });
});

describe("the schedule dialog's time field", () => {
  it.each([
    [null, ''],
    [20, '1'],
    [89, '1'],
    [90, '2'],
    [1500, '25'],
  ])('%s seconds fill it with "%s"', (seconds, text) => expect(minutesText(seconds)).toBe(text));

  it.each([
    ['empty: not timed', '', '', null, null],
    ['blank', '  ', '25', 1490, null],
    ["untouched: the timer's exact seconds", '25', '25', 1490, 1490],
    ['edited: the typed minutes', '30', '25', 1490, 1800],
    ['typed without a timer', '12', '', null, 720],
    ['half a minute', '0.5', '', null, 30],
    ['zero', '0', '', null, undefined],
    ['negative', '-3', '', null, undefined],
    ['more than a day', '1441', '', null, undefined],
    ['not a number', 'abc', '', null, undefined],
    ['an exponent', '1e3', '', null, undefined],
  ])('%s', (_name, text, prefill, timerSeconds, expected) => {
    expect(durationFromField(text, prefill, timerSeconds)).toBe(expected);
  });
});
