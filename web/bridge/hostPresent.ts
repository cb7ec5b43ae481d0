export function hostPresent(): boolean {
  return globalThis.__MIREVO_HOST__ === true;
}
