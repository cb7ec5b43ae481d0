// The AI panel's conversation and what sending a text does to it.

export interface ChatMessage {
  role: 'user' | 'assistant';
  text: string;
}

export const SUGGESTIONS: readonly string[] = [
  'Give me a hint',
  'Explain the approach',
  'What data structure should I use?',
  'Quiz me on this',
];

export const MISSING_KEY_TEXT = 'Please add your Gemini API key in Settings first.';

type SendDecision = 'ignore' | 'needs-key' | 'ask';

/** Blank texts, no question and a pending reply send nothing; a missing key asks for one. */
export function sendDecision(text: string, questionShown: boolean, replyPending: boolean, aiKey: string): SendDecision {
  if (text.trim() === '' || !questionShown || replyPending) return 'ignore';
  return aiKey === '' ? 'needs-key' : 'ask';
}

export function failureText(error: unknown): string {
  return `Error: ${error instanceof Error ? error.message : String(error)}`;
}
