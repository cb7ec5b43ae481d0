import { describe, expect, test } from 'vitest';
import { findRoute, ROUTES } from './routes';

describe('route table', () => {
  test.each([
    ['/leetcode/', '/leetcode/'],
    ['/leetcode', '/leetcode/'],
    ['/leetcode/index.html', '/leetcode/'],
    ['/leetcode/tracker', '/leetcode/tracker/'],
    ['/leetcode/tracker/', '/leetcode/tracker/'],
    ['/leetcode/tracker/index.html', '/leetcode/tracker/'],
    ['/leetcode/tracker/questions', '/leetcode/tracker/questions/'],
    ['/leetcode/tracker/questions/detail/', '/leetcode/tracker/questions/detail/'],
    ['/leetcode/tracker/add', '/leetcode/tracker/add/'],
    ['/leetcode/tracker/settings/', '/leetcode/tracker/settings/'],
  ])('%s shows the page of %s', (path, route) => {
    expect(findRoute(path)?.path).toBe(route);
  });

  test.each(['/', '/tictactoe.html', '/tictactoe', '/leetcode/tracker/nothing', '/leetcode//tracker/', '/LEETCODE/'])(
    '%s is no framed route',
    (path) => {
      expect(findRoute(path)).toBeUndefined();
    },
  );

  test('the showcase alone is outside the tracker frame', () => {
    expect(ROUTES.filter((route) => !route.tracker).map((route) => route.path)).toEqual(['/leetcode/']);
  });

  test('every route loads a page component', async () => {
    for (const route of ROUTES) {
      const module = await route.load();
      expect(typeof module.default, route.path).toBe('function');
    }
  });
});
