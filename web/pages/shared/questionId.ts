// The question id in a detail page address: the leading decimal digits of its `id` parameter.

/** The integer that `text` starts with, or null when it does not start with a digit. */
export function leadingInteger(text: string): number | null {
  const digits = /^[0-9]+/.exec(text);
  return digits === null ? null : Number(digits[0]);
}

/**
 * The id named by a query string such as "?id=12abc" (12), or null when there is none.
 * Digit runs too long to be an exact integer name no question rather than a rounded one.
 */
export function questionIdFromSearch(search: string): number | null {
  const raw = new URLSearchParams(search).get('id');
  if (raw === null) return null;
  const id = leadingInteger(raw);
  return id !== null && Number.isSafeInteger(id) ? id : null;
}
