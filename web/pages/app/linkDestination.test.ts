import { describe, expect, test } from 'vitest';
import { linkDestination, type LinkClick } from './linkDestination';

const here = new URL('http://127.0.0.1:4317/leetcode/tracker/?x=1');
const plain: LinkClick = { button: 0, metaKey: false, ctrlKey: false, shiftKey: false, altKey: false, defaultPrevented: false };

function link(href: string, target = '', download = false) {
  return { href: new URL(href, here).href, target, download };
}

describe('link clicks', () => {
  test.each([
    ['/leetcode/tracker/add/', '/leetcode/tracker/add/'],
    ['mirevo://localhost/leetcode/tracker/settings/', '/leetcode/tracker/settings/'],
    ['mirevo://elsewhere/leetcode/tracker/settings/', null],
    ['other://localhost/leetcode/tracker/settings/', null],
    ['https://localhost/leetcode/tracker/settings/', null],
  ])('on the app scheme, %s leads to %s', (href, expected) => {
    const app = new URL('mirevo://localhost/leetcode/tracker/');
    expect(linkDestination(plain, { href: new URL(href, app).href, target: '', download: false }, app)).toBe(expected);
  });

  test.each([
    ['/leetcode/tracker/questions/', '/leetcode/tracker/questions/'],
    ['/leetcode/tracker/questions/detail/?id=42', '/leetcode/tracker/questions/detail/?id=42'],
    ['/leetcode/tracker/settings', '/leetcode/tracker/settings'],
    ['/leetcode/', '/leetcode/'],
    ['/leetcode/tracker/', '/leetcode/tracker/'],
    ['/leetcode/tracker/add/#top', '/leetcode/tracker/add/#top'],
  ])('a plain click on %s moves inside the document to %s', (href, expected) => {
    expect(linkDestination(plain, link(href), here)).toBe(expected);
  });

  test.each([
    ['another origin', plain, link('https://github.com/someone')],
    ['a page outside the route table', plain, link('/tictactoe.html')],
    ['a missing route', plain, link('/leetcode/tracker/nothing/')],
    ['a jump within the same page', plain, link('/leetcode/tracker/?x=1#footer')],
    ['a new window', plain, link('/leetcode/tracker/add/', '_blank')],
    ['a download', plain, link('/leetcode/tracker/add/', '', true)],
    ['a mail link', plain, link('mailto:someone@example.org')],
    ['a middle click', { ...plain, button: 1 }, link('/leetcode/tracker/add/')],
    ['ctrl-click', { ...plain, ctrlKey: true }, link('/leetcode/tracker/add/')],
    ['meta-click', { ...plain, metaKey: true }, link('/leetcode/tracker/add/')],
    ['shift-click', { ...plain, shiftKey: true }, link('/leetcode/tracker/add/')],
    ['alt-click', { ...plain, altKey: true }, link('/leetcode/tracker/add/')],
    ['a click a page already handled', { ...plain, defaultPrevented: true }, link('/leetcode/tracker/add/')],
  ])('%s is left to the browser', (_name, click, target) => {
    expect(linkDestination(click, target, here)).toBeNull();
  });
});
