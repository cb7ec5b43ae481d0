import { describe, expect, it } from 'vitest';
import { CATALOGUE } from '../../tracker';
import { FIRST_WINDOW, WINDOW_STEP, grownWindow, windowLimit } from './listWindow';

describe('list window', () => {
  it.each([
    { name: 'starts with one step', steps: [], key: 'a', limit: WINDOW_STEP },
    { name: 'grows a step at a time for the same filters', steps: ['a', 'a'], key: 'a', limit: 3 * WINDOW_STEP },
    { name: 'a filter change starts over', steps: ['a', 'a'], key: 'ab', limit: WINDOW_STEP },
    { name: 'growing after a change counts from the first window', steps: ['a', 'a', 'ab'], key: 'ab', limit: 2 * WINDOW_STEP },
  ])('$name', ({ steps, key, limit }) => {
    const window = steps.reduce(grownWindow, FIRST_WINDOW);
    expect(windowLimit(window, key)).toBe(limit);
  });

  it('holds the whole catalogue in the first window, as the first paint shows it', () => {
    expect(WINDOW_STEP).toBeGreaterThanOrEqual(CATALOGUE.length);
  });
});
