// Picks up solves from LeetCode while the app runs: at start, every 30 minutes and on "Check
// now", with the gaps and back-off of the inbox rules. The state lives in the store, so a
// restart neither asks again too soon nor brings back what was confirmed or dismissed.
import { hostPresent } from '../bridge';
import {
  applyCheck,
  applyFailure,
  emptyInbox,
  getAllProgress,
  getTrackedQuestions,
  inboxOf,
  nextCheckAt,
  readSettingsRecord,
  readTrackerValue,
  runQueued,
  SOLVE_INBOX_KEY,
  updateSettingsRecord,
  writeTrackerValue,
  type InboxState,
} from '../tracker';
import { failureText, sessionStored } from './leetcodeAccount';
import { LeetCodeClient } from './leetcodeGraphql';
import { readSolvesSince } from './leetcodeHistory';
import { fetchRecentSolves, type RecentSolve } from './recentSolves';

// Timers hold at most a signed 32-bit count of milliseconds.
const LONGEST_TIMER_MS = 2 ** 31 - 1;
// Signed in, the checks read the account's own list; its solves belong to no public name.
const SIGNED_IN_OWNER = 'signed-in account';
// The service may list a submission a little after it was accepted; a first check looks a day back.
const LATE_LISTING_MS = 60 * 60_000;
const FIRST_LOOK_BACK_MS = 24 * 60 * 60_000;

type Listener = (state: InboxState) => void;
const listeners = new Set<Listener>();
let timer: ReturnType<typeof setTimeout> | undefined;
let running: Promise<InboxState> | undefined;
let started = false;

/** Calls `listener` with the inbox after every change; returns the way to stop. */
export function onInboxChange(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export async function leetCodeUsername(): Promise<string> {
  const name = (await readSettingsRecord()).leetcodeUsername;
  return typeof name === 'string' ? name.trim() : '';
}

/** Whose solves the inbox holds: the name in the settings, else a stored sign-in, else nobody. */
async function inboxOwner(): Promise<string> {
  const name = await leetCodeUsername();
  if (name !== '') return name;
  return (await sessionStored().catch(() => false)) ? SIGNED_IN_OWNER : '';
}

function forUser(state: InboxState, username: string): InboxState {
  return state.username === username ? state : emptyInbox(username);
}

/** The inbox of the user named in the settings or signed in (empty for another name or none). */
export async function readInbox(): Promise<InboxState> {
  const username = await inboxOwner();
  const stored = await runQueued(async () => inboxOf(await readTrackerValue<unknown>(SOLVE_INBOX_KEY, {})));
  return forUser(stored, username);
}

/** Reads, changes and writes the inbox as one tracker operation, then tells the listeners. */
export async function updateInbox(change: (state: InboxState) => InboxState): Promise<InboxState> {
  const username = await inboxOwner();
  const next = await runQueued(async () => {
    const changed = change(forUser(inboxOf(await readTrackerValue<unknown>(SOLVE_INBOX_KEY, {})), username));
    await writeTrackerValue(SOLVE_INBOX_KEY, changed);
    return changed;
  });
  for (const listener of listeners) listener(next);
  return next;
}

// While a session is stored, every problem submitted to since the last check is read, so a
// day with more solves than the public list's 20 loses none.
async function signedInSolves(): Promise<RecentSolve[]> {
  const state = await readInbox();
  const since = state.lastCheckAt === null ? Date.now() - FIRST_LOOK_BACK_MS : state.lastCheckAt - LATE_LISTING_MS;
  return readSolvesSince(new LeetCodeClient(), since);
}

async function check(): Promise<InboxState> {
  const username = await leetCodeUsername();
  const signedIn = await sessionStored().catch(() => false);
  if (username === '' && !signedIn) return readInbox();
  try {
    let solves: RecentSolve[];
    try {
      solves = signedIn ? await signedInSolves() : await fetchRecentSolves(username);
    } catch (error) {
      // An expired session is removed here too; the next check falls back to the public list.
      throw new Error(signedIn ? await failureText(error) : error instanceof Error ? error.message : String(error));
    }
    // Read after the answer, so a review recorded meanwhile counts as recorded.
    const [questions, progress] = await Promise.all([getTrackedQuestions(), getAllProgress()]);
    return await updateInbox((state) => applyCheck(state, solves, questions, progress, Date.now()));
  } catch (error) {
    const message = error instanceof Error ? error.message : String(error);
    return updateInbox((state) => applyFailure(state, message, Date.now()));
  }
}

async function schedule(): Promise<void> {
  clearTimeout(timer);
  timer = undefined;
  if ((await inboxOwner()) === '') return;
  const wait = nextCheckAt(await readInbox()) - Date.now();
  timer = setTimeout(() => void checkNow().catch(() => undefined), Math.min(Math.max(wait, 0), LONGEST_TIMER_MS));
}

/** Asks now, unless a check is already running (its result is shared). */
export function checkNow(): Promise<InboxState> {
  running ??= check().finally(() => {
    running = undefined;
    void schedule().catch(() => undefined);
  });
  return running;
}

/** Keeps the name and starts afresh for it; an empty name stops the checks. */
export async function setLeetCodeUsername(name: string): Promise<void> {
  await updateSettingsRecord({ leetcodeUsername: name.trim() });
  await schedule();
}

/** Starts the automatic checks once per document; only the host can reach the service. */
export function startSolveChecks(): void {
  if (started || !hostPresent()) return;
  started = true;
  void schedule().catch(() => undefined);
}
