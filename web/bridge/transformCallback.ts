import { bridgeObject } from './hostGlobals';

export function transformCallback<T = unknown>(callback?: (response: T) => void, once = false): number {
  return bridgeObject().transformCallback(callback as ((response: unknown) => void) | undefined, once);
}
