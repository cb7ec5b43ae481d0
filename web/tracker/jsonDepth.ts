// A file from outside is checked for nesting before it is parsed: reading, copying or saving a
// value nested a few hundred thousand levels deep overflows the stack, in the page and in
// the host alike. The limit is the bridge's, so whatever a page stored reads back.
export const MAX_JSON_DEPTH = 256;

/** Whether `text` opens more than `maxDepth` arrays and objects inside each other. Brackets
 * inside strings do not count; malformed text is left to the parser to report. */
export function nestsDeeperThan(text: string, maxDepth: number = MAX_JSON_DEPTH): boolean {
  let depth = 0;
  let inString = false;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (inString) {
      if (c === 0x5c) i++; // a backslash escapes the next character
      else if (c === 0x22) inString = false;
    } else if (c === 0x22) {
      inString = true;
    } else if (c === 0x5b || c === 0x7b) {
      if (++depth > maxDepth) return true;
    } else if (c === 0x5d || c === 0x7d) {
      depth--;
    }
  }
  return false;
}
