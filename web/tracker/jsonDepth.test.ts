import { describe, expect, it } from 'vitest';
import { MAX_JSON_DEPTH, nestsDeeperThan } from './jsonDepth';
import { parseTrackerFile } from './trackerFile';

const nested = (depth: number, open = '[', close = ']') =>
  `{"lc-progress": {}, "lc-settings": {"x": ${open.repeat(depth - 2)}${open === '[' ? '1' : ''}${close.repeat(depth - 2)}}}`;

describe('nesting of a file from outside', () => {
  it.each([
    ['arrays up to the limit', nested(MAX_JSON_DEPTH), false],
    ['arrays one past the limit', nested(MAX_JSON_DEPTH + 1), true],
    ['objects one past the limit', nested(MAX_JSON_DEPTH + 1, '{', '}'), true],
    ['200,000 deep', nested(200_000), true],
    ['brackets inside a text', `{"notes": "${'['.repeat(300_000)}"}`, false],
    ['an escaped quote does not end the text', `{"notes": "\\"${'['.repeat(300)}"}`, false],
  ])('%s', (_name, text, deep) => {
    expect(nestsDeeperThan(text)).toBe(deep);
  });

  it('an import nested too deep is refused with a clear word, before it is parsed', () => {
    expect(parseTrackerFile(nested(200_000))).toEqual({
      ok: false,
      error: 'The file nests values deeper than 256 levels.',
    });
    expect(parseTrackerFile(nested(MAX_JSON_DEPTH)).ok).toBe(true);
  });
});
