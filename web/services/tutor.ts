// The AI tutor client: one user message about one problem, sent straight from the page to the
// AI service, and its reply text back. Each request holds exactly one user turn.
import { appConfig } from '../config';
import { tutorOutcome } from './tutorReply';

export const TUTOR_PATH = '/v1beta/models/gemini-2.0-flash-lite:generateContent';

/** The fixed instruction naming the problem; the title goes in unchanged between the quotes. */
function tutorInstruction(title: string): string {
  return [
    'You are a concise coding interview assistant. The user is practicing LeetCode problems.',
    `Current problem: "${title}".`,
    'Give hints and explain approaches. Do NOT give the full solution unless explicitly asked.',
    'Keep responses short and mobile-friendly (under 200 words unless a code example is needed).',
  ].join('\n');
}

/** The compact JSON request body, members in the service's documented order. */
function tutorRequestBody(title: string, message: string): string {
  return JSON.stringify({
    system_instruction: { parts: [{ text: tutorInstruction(title) }] },
    contents: [{ role: 'user', parts: [{ text: message }] }],
  });
}

interface TutorOptions {
  /** The AI service's base address; the configured one when absent. */
  base?: string;
}

/**
 * Asks the tutor `message` about the problem `title` and resolves with the reply text, or
 * rejects with the failure's message. The key travels in the `x-goog-api-key` header rather
 * than the query string, so it never appears in a URL or a request log.
 */
export async function askTutor(key: string, title: string, message: string, options: TutorOptions = {}): Promise<string> {
  const base = (options.base ?? appConfig.services.ai).replace(/\/+$/, '');
  const response = await fetch(base + TUTOR_PATH, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', 'x-goog-api-key': key },
    body: tutorRequestBody(title, message),
  });
  const outcome = tutorOutcome(response.status, await response.text());
  if (!outcome.ok) throw new Error(outcome.message);
  return outcome.reply;
}
