// Reading the AI service's answer: the reply text on success, the failure message otherwise.
// Only the success range, the reply path and `error.message` of error bodies are relied on.

export const NO_RESPONSE = 'No response from Gemini.';

type TutorOutcome = { ok: true; reply: string } | { ok: false; message: string };

function member(value: unknown, name: string): unknown {
  return value !== null && typeof value === 'object' ? (value as Record<string, unknown>)[name] : undefined;
}

function first(value: unknown): unknown {
  return Array.isArray(value) ? value[0] : undefined;
}

/** The reply at candidates[0].content.parts[0].text, or the fallback when a step is missing. */
function replyFromBody(body: unknown): string {
  const text = member(first(member(member(first(member(body, 'candidates')), 'content'), 'parts')), 'text');
  if (text === undefined || text === null) return NO_RESPONSE;
  return typeof text === 'string' ? text : String(text);
}

/** The failure message of a non-success answer: its `error.message`, else the status. */
export function errorFromBody(status: number, bodyText: string): string {
  let body: unknown;
  try {
    body = JSON.parse(bodyText);
  } catch {
    body = {};
  }
  const message = member(member(body, 'error'), 'message');
  if (message === undefined || message === null) return `Gemini error ${status}`;
  return typeof message === 'string' ? message : String(message);
}

/** What an answer with `status` and body text means for the caller. */
export function tutorOutcome(status: number, bodyText: string): TutorOutcome {
  if (status < 200 || status > 299) return { ok: false, message: errorFromBody(status, bodyText) };
  let body: unknown;
  try {
    body = JSON.parse(bodyText);
  } catch (error) {
    // The JSON reader's own message is the failure, unchanged.
    return { ok: false, message: error instanceof Error ? error.message : String(error) };
  }
  return { ok: true, reply: replyFromBody(body) };
}
