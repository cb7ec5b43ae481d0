// The LeetCode account in the host: sign-in in a window of the host's own, a session pasted by
// hand, sign-out, and whether a session is stored. The session itself stays in the host; pages
// learn only the account's name, from the service.
import { hostPresent, invoke, listen, type UnlistenFn } from '../bridge';
import { LeetCodeClient, LeetCodeError } from './leetcodeGraphql';
import { readUsername } from './leetcodeHistory';

const SIGNED_IN_EVENT = 'leetcode://signed-in';
const SIGN_IN_CLOSED_EVENT = 'leetcode://sign-in-closed';

const message = (error: unknown) => (error instanceof Error ? error.message : String(error));

async function call<T>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  try {
    return await invoke<T>(cmd, args);
  } catch (error) {
    throw new Error(message(error));
  }
}

/** Whether the host holds a session; false outside the host. Rejects with the host's text for a broken entry. */
export async function sessionStored(): Promise<boolean> {
  if (!hostPresent()) return false;
  const answer = await call<unknown>('leetcode_session_status');
  return typeof answer === 'object' && answer !== null && (answer as { signedIn?: unknown }).signedIn === true;
}

/** Opens the host's sign-in window; the outcome arrives as an event. */
export function openSignIn(): Promise<null> {
  return call<null>('leetcode_sign_in');
}

/** Checks the two cookie values with the service and keeps them; resolves with the account's name. */
export async function pasteSession(session: string, csrftoken: string): Promise<string> {
  const answer = await call<{ username?: unknown }>('leetcode_set_session', { LEETCODE_SESSION: session, csrftoken });
  return typeof answer?.username === 'string' ? answer.username : '';
}

export function signOut(): Promise<null> {
  return call<null>('leetcode_sign_out');
}

/** The signed-in account's name; null when the stored session is no longer signed in. */
export function accountName(client = new LeetCodeClient()): Promise<string | null> {
  return readUsername(client);
}

type SignInOutcome = { signedIn: true } | { signedIn: false; error: string | null };

/** Calls back once per sign-in window with how it ended; resolves with the way to stop. */
export async function onSignInOutcome(callback: (outcome: SignInOutcome) => void): Promise<UnlistenFn> {
  const stopSigned = await listen<unknown>(SIGNED_IN_EVENT, () => callback({ signedIn: true }));
  const stopClosed = await listen<unknown>(SIGN_IN_CLOSED_EVENT, ({ payload }) => {
    const error = typeof payload === 'object' && payload !== null ? (payload as { error?: unknown }).error : undefined;
    callback({ signedIn: false, error: typeof error === 'string' ? error : null });
  });
  return async () => {
    await stopSigned();
    await stopClosed();
  };
}

/** Any failure as the text to show; an expired session is removed from the host first. */
export async function failureText(error: unknown): Promise<string> {
  if (error instanceof LeetCodeError) {
    if (error.kind === 'expired') await signOut().catch(() => undefined);
    return error.message;
  }
  return message(error);
}
