import { describe, expect, it } from 'vitest';
import { questionIdFromSearch } from './questionId';

describe('question id from the page address', () => {
  it.each([
    ['?id=1', 1],
    ['?id=217', 217],
    ['?id=12abc', 12],
    ['?id=0012', 12],
    ['?id=2.5', 2],
    ['?other=3&id=42', 42],
    ['?id=abc', null],
    ['?id=-1', null],
    ['?id=+5', null],
    ['?id=%2012', null],
    ['?id=', null],
    ['?id=99999999999999999999', null],
    ['?id=9007199254740993', null],
    ['', null],
    ['?ids=1', null],
  ])('%s gives %s', (search, id) => {
    expect(questionIdFromSearch(search)).toBe(id);
  });
});
