// A repeatable stand-in for Math.random in tests and tools: cycles through given values.
import type { Random } from './random';

export function sequence(values: readonly number[]): Random {
  let i = 0;
  return () => values[i++ % values.length];
}
