import { describe, expect, it } from 'vitest';
import { OFFERED_RATINGS } from '../../tracker/reviewChoices';
import { dialogKeyAction, ratingKeys } from './dialogKeys';
import { isTypingTarget, movedRowIndex, SHORTCUTS, shortcutFor } from './shortcuts';

const press = (key: string, mods: Partial<{ ctrlKey: boolean; altKey: boolean; metaKey: boolean }> = {}) => ({
  key,
  ctrlKey: false,
  altKey: false,
  metaKey: false,
  ...mods,
});

describe('tracker page keys', () => {
  it.each([
    ['d', false, { kind: 'navigate', href: '/leetcode/tracker/' }],
    ['q', false, { kind: 'navigate', href: '/leetcode/tracker/questions/' }],
    ['a', false, { kind: 'navigate', href: '/leetcode/tracker/add/' }],
    ['s', false, { kind: 'navigate', href: '/leetcode/tracker/settings/' }],
    ['/', false, { kind: 'focus-filter' }],
    ['j', false, { kind: 'next-row' }],
    ['k', false, { kind: 'previous-row' }],
    ['?', false, { kind: 'toggle-help' }],
    ['r', true, { kind: 'open-dialog' }],
    ['n', true, { kind: 'focus-notes' }],
    ['t', true, { kind: 'toggle-timer' }],
    ['t', false, null],
    ['r', false, null],
    ['n', false, null],
    ['x', true, null],
    ['D', false, null],
  ])('%s (detail page: %s)', (key, detail, expected) => {
    expect(shortcutFor(press(key), detail)).toEqual(expected);
  });

  it('leaves chords to the system', () => {
    for (const mods of [{ ctrlKey: true }, { altKey: true }, { metaKey: true }]) {
      expect(shortcutFor(press('d', mods), true)).toBeNull();
    }
  });

  it('gives every key one meaning and every navigation entry a key', () => {
    const keys = SHORTCUTS.map((s) => s.key);
    expect(new Set(keys).size).toBe(keys.length);
    expect(SHORTCUTS.filter((s) => s.action.kind === 'navigate')).toHaveLength(4);
  });
});

describe('typing targets', () => {
  it.each([
    [{ tagName: 'INPUT', type: 'text' }, true],
    [{ tagName: 'input' }, true],
    [{ tagName: 'INPUT', type: 'number' }, true],
    [{ tagName: 'INPUT', type: 'password' }, true],
    [{ tagName: 'INPUT', type: 'checkbox' }, false],
    [{ tagName: 'INPUT', type: 'button' }, false],
    [{ tagName: 'TEXTAREA' }, true],
    [{ tagName: 'SELECT' }, true],
    [{ tagName: 'DIV', isContentEditable: true }, true],
    [{ tagName: 'A' }, false],
    [{ tagName: 'BUTTON' }, false],
    [null, false],
  ])('%o is typing: %s', (target, expected) => {
    expect(isTypingTarget(target)).toBe(expected);
  });
});

describe('row focus', () => {
  it.each([
    [-1, 5, 1, 0],
    [-1, 5, -1, 4],
    [0, 5, 1, 1],
    [4, 5, 1, 4],
    [0, 5, -1, 0],
    [-1, 0, 1, -1],
  ] as const)('from %i of %i by %i goes to %i', (current, count, step, expected) => {
    expect(movedRowIndex(current, count, step)).toBe(expected);
  });
});

describe('schedule dialog keys', () => {
  const body = { tagName: 'DIV' };
  it.each([
    ['the ladder', OFFERED_RATINGS.fixed, ['Hard', 'Medium', 'Easy']],
    ['the adaptive scheduler', OFFERED_RATINGS.fsrs, ['Forgot', 'Hard', 'Medium', 'Easy']],
  ] as const)('under %s the digits follow the buttons from the left', (_name, ratings, expected) => {
    expect(ratings).toEqual(expected);
    expected.forEach((rating, i) => {
      expect(dialogKeyAction(press(String(i + 1)), body, ratings)).toEqual({ kind: 'rate', rating });
    });
    expect(dialogKeyAction(press(String(expected.length + 1)), body, ratings)).toBeNull();
    expect(dialogKeyAction(press('0'), body, ratings)).toBeNull();
    expect(ratingKeys(ratings).map((k) => `${k.key} ${k.rating}`)).toEqual(expected.map((r, i) => `${i + 1} ${r}`));
  });

  it.each([
    ['Enter', body, { kind: 'schedule' }],
    ['Enter', { tagName: 'INPUT', type: 'number' }, { kind: 'schedule' }],
    ['Enter', { tagName: 'BUTTON' }, null],
    ['Escape', { tagName: 'INPUT', type: 'number' }, { kind: 'skip' }],
    ['Escape', body, { kind: 'skip' }],
    ['1', { tagName: 'INPUT', type: 'number' }, null],
    ['1', { tagName: 'BUTTON' }, { kind: 'rate', rating: 'Hard' }],
  ])('%s in %o', (key, target, expected) => {
    expect(dialogKeyAction(press(key), target, OFFERED_RATINGS.fixed)).toEqual(expected);
  });

  it('leaves chords alone', () => {
    expect(dialogKeyAction(press('1', { ctrlKey: true }), body, OFFERED_RATINGS.fixed)).toBeNull();
  });
});
