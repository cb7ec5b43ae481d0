// "LeetCode account": sign in (in the host's own window, or by pasting the two cookie values),
// sign out, and "Import history...": read every solved problem, preview what it adds, and write
// it only on "Import N questions", with "Undo import" offered afterwards while the window stays
// open. The session never reaches this page; only the account's name does.
import { useEffect, useRef, useState } from 'preact/hooks';
import { hostPresent } from '../../bridge';
import { accountName, onSignInOutcome, openSignIn, pasteSession, sessionStored, signOut } from '../../services/leetcodeAccount';
import {
  failureText,
  planImport,
  previewLines,
  progressText,
  readHistory,
  rememberedUndo,
  rememberUndo,
  undoImport,
  writeImport,
  type ReadProgress,
} from '../../services/leetcodeImport';
import { DEFAULT_SPREAD_DAYS, SPREAD_CHOICES, type HistoryImportPlan, type SolvedProblem, type SpreadDays } from '../../tracker/historyImport';
import type { ImportUndo } from '../../tracker/historyImportStore';
import { SettingsPanel } from './SettingsPanel';
import './leetcodeAccount.css';

type Account = { state: 'checking' } | { state: 'signed-out' } | { state: 'signed-in'; username: string | null };

type ImportStep =
  | { step: 'idle' }
  | { step: 'reading'; progress: ReadProgress; waitingMs: number | null }
  | { step: 'planning' }
  | { step: 'preview'; solved: SolvedProblem[]; plan: HistoryImportPlan }
  | { step: 'writing'; plan: HistoryImportPlan };

const NEEDS_DESKTOP_APP = 'Signing in to LeetCode and importing your history need the desktop app.';
const PASTE_HELP =
  'In a browser signed in to LeetCode, the developer tools show both values under Application (or Storage) > Cookies > leetcode.com.';

const DAY_NAMES = new Intl.DateTimeFormat('en', { weekday: 'short' });

/** "Today", then the weekday and date of each following day. */
function loadDayLabel(offset: number, now = new Date()): string {
  if (offset === 0) return 'Today';
  const day = new Date(now.getFullYear(), now.getMonth(), now.getDate() + offset);
  return `${DAY_NAMES.format(day)} ${day.getDate()}`;
}

export function LeetCodeAccountSection() {
  // Known only once the page runs: the first paint is built without the host.
  const [host, setHost] = useState(false);
  const [account, setAccount] = useState<Account>({ state: 'checking' });
  const [message, setMessage] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [signingIn, setSigningIn] = useState(false);
  const [pasting, setPasting] = useState(false);
  const [sessionText, setSessionText] = useState('');
  const [csrfText, setCsrfText] = useState('');
  const [importing, setImporting] = useState<ImportStep>({ step: 'idle' });
  const [spreadDays, setSpreadDays] = useState<SpreadDays>(DEFAULT_SPREAD_DAYS);
  const [undo, setUndo] = useState<ImportUndo | null>(null);
  const reading = useRef<AbortController | null>(null);
  const alive = useRef(true);

  async function refreshAccount(): Promise<void> {
    let stored: boolean;
    try {
      stored = await sessionStored();
    } catch (error) {
      // A broken keyring entry: the host's words, and sign-in offered again.
      if (!alive.current) return;
      setAccount({ state: 'signed-out' });
      setMessage(error instanceof Error ? error.message : String(error));
      return;
    }
    if (!alive.current) return;
    if (!stored) {
      setAccount({ state: 'signed-out' });
      return;
    }
    setAccount({ state: 'signed-in', username: null });
    try {
      const name = await accountName();
      if (!alive.current) return;
      if (name === null) {
        await signOut().catch(() => undefined);
        if (!alive.current) return;
        setAccount({ state: 'signed-out' });
        setMessage('Your LeetCode sign-in has expired. Sign in again.');
        return;
      }
      setAccount({ state: 'signed-in', username: name });
    } catch (error) {
      const text = await failureText(error);
      if (!alive.current) return;
      setMessage(text);
      // An expired session is gone from the host by now.
      if (!(await sessionStored().catch(() => false))) setAccount({ state: 'signed-out' });
    }
  }

  useEffect(() => {
    alive.current = true;
    if (!hostPresent()) return;
    setHost(true);
    setUndo(rememberedUndo());
    let stop: (() => Promise<void>) | undefined;
    onSignInOutcome((outcome) => {
      if (!alive.current) return;
      setSigningIn(false);
      if (outcome.signedIn) {
        setMessage(null);
        void refreshAccount();
      } else if (outcome.error !== null) {
        setMessage(outcome.error);
      }
    }).then(
      (unlisten) => {
        if (alive.current) stop = unlisten;
        else void unlisten().catch(() => undefined);
      },
      () => undefined,
    );
    void refreshAccount();
    return () => {
      alive.current = false;
      reading.current?.abort();
      // The bridge may be gone with the page; there is nothing left to stop then.
      void stop?.().catch(() => undefined);
    };
  }, []);

  async function run(task: () => Promise<void>): Promise<void> {
    if (busy) return;
    setBusy(true);
    try {
      await task();
    } catch (error) {
      const text = await failureText(error);
      if (alive.current) setMessage(text);
    } finally {
      if (alive.current) setBusy(false);
    }
  }

  const signIn = () =>
    run(async () => {
      setMessage(null);
      await openSignIn();
      setSigningIn(true);
    });

  const keepPasted = () =>
    run(async () => {
      setMessage(null);
      const username = await pasteSession(sessionText.trim(), csrfText.trim());
      setSessionText('');
      setCsrfText('');
      setPasting(false);
      setAccount({ state: 'signed-in', username: username === '' ? null : username });
    });

  const leave = () =>
    run(async () => {
      await signOut();
      setAccount({ state: 'signed-out' });
      setImporting({ step: 'idle' });
      setMessage('Signed out of LeetCode.');
    });

  async function startImport(): Promise<void> {
    if (importing.step !== 'idle') return;
    const controller = new AbortController();
    reading.current = controller;
    setMessage(null);
    setImporting({ step: 'reading', progress: { done: 0, total: 0 }, waitingMs: null });
    try {
      const solved = await readHistory(
        (progress) => {
          if (alive.current && !controller.signal.aborted) setImporting({ step: 'reading', progress, waitingMs: null });
        },
        {
          signal: controller.signal,
          onBackoff: (waitingMs) =>
            alive.current &&
            setImporting((now) => (now.step === 'reading' ? { ...now, waitingMs } : now)),
        },
      );
      if (!alive.current || controller.signal.aborted) return;
      setImporting({ step: 'planning' });
      const plan = await planImport(solved, spreadDays);
      if (!alive.current || controller.signal.aborted) return;
      setImporting({ step: 'preview', solved, plan });
    } catch (error) {
      if (!alive.current) return;
      if (controller.signal.aborted) return;
      setImporting({ step: 'idle' });
      setMessage(await failureText(error));
      if (!(await sessionStored().catch(() => true))) setAccount({ state: 'signed-out' });
    } finally {
      if (reading.current === controller) reading.current = null;
    }
  }

  function cancelImport(): void {
    reading.current?.abort();
    reading.current = null;
    setImporting({ step: 'idle' });
    setMessage('Import cancelled. Nothing was written.');
  }

  async function changeSpread(days: SpreadDays): Promise<void> {
    setSpreadDays(days);
    if (importing.step !== 'preview') return;
    const { solved } = importing;
    const plan = await planImport(solved, days);
    if (alive.current) setImporting((now) => (now.step === 'preview' ? { step: 'preview', solved, plan } : now));
  }

  const confirmImport = () =>
    run(async () => {
      if (importing.step !== 'preview') return;
      const { plan } = importing;
      setImporting({ step: 'writing', plan });
      try {
        const done = await writeImport(plan);
        rememberUndo(done);
        if (!alive.current) return;
        setUndo(done);
        const n = done.recordIds.length;
        setMessage(`Imported ${n} ${n === 1 ? 'question' : 'questions'} from LeetCode.`);
      } finally {
        if (alive.current) setImporting({ step: 'idle' });
      }
    });

  const takeBack = () =>
    run(async () => {
      if (undo === null) return;
      await undoImport(undo);
      rememberUndo(null);
      if (!alive.current) return;
      setUndo(null);
      setMessage('The import was undone.');
    });

  const signedIn = account.state === 'signed-in';

  return (
    <SettingsPanel
      title="LeetCode account"
      titleId="leetcode-account-title"
      class="leetcode-account"
      busy={host && account.state === 'checking'}
      help={
        !host
          ? NEEDS_DESKTOP_APP
          : signedIn
            ? account.username === null
              ? 'Signed in to LeetCode.'
              : `Signed in to LeetCode as ${account.username}.`
            : account.state === 'checking'
              ? 'Checking the LeetCode sign-in...'
              : 'Sign in to bring your solved problems in and to see every solve, not only the last 20.'
      }
    >
      {host && (
        <>
          <div class="settings-actions">
            {signedIn ? (
              <>
                <button
                  type="button"
                  class="settings-action"
                  disabled={busy || importing.step !== 'idle'}
                  onClick={() => void startImport()}
                >
                  Import history...
                </button>
                <button type="button" class="settings-link" disabled={busy || importing.step === 'writing'} onClick={() => void leave()}>
                  Sign out
                </button>
              </>
            ) : (
              account.state === 'signed-out' && (
                <>
                  <button type="button" class="settings-action" disabled={busy || signingIn} onClick={() => void signIn()}>
                    Sign in to LeetCode...
                  </button>
                  <button type="button" class="settings-link" disabled={busy} onClick={() => setPasting((p) => !p)}>
                    Paste a session...
                  </button>
                </>
              )
            )}
          </div>
          {signingIn && !signedIn && <p class="settings-note">Finish signing in in the LeetCode window.</p>}
          {pasting && !signedIn && (
            <form
              class="leetcode-account-paste"
              aria-label="Paste a session"
              onSubmit={(event) => {
                event.preventDefault();
                void keepPasted();
              }}
            >
              <p class="settings-note">{PASTE_HELP}</p>
              <input
                type="password"
                class="text-field text-field-page"
                aria-label="LEETCODE_SESSION"
                placeholder="LEETCODE_SESSION"
                autocomplete="off"
                spellcheck={false}
                value={sessionText}
                onInput={(event) => setSessionText((event.currentTarget as HTMLInputElement).value)}
              />
              <input
                type="password"
                class="text-field text-field-page"
                aria-label="csrftoken"
                placeholder="csrftoken"
                autocomplete="off"
                spellcheck={false}
                value={csrfText}
                onInput={(event) => setCsrfText((event.currentTarget as HTMLInputElement).value)}
              />
              <div class="settings-actions">
                <button
                  type="submit"
                  class="settings-action"
                  disabled={busy || sessionText.trim() === '' || csrfText.trim() === ''}
                >
                  {busy ? 'Checking...' : 'Keep session'}
                </button>
                <button type="button" class="settings-link" onClick={() => setPasting(false)}>
                  Cancel
                </button>
              </div>
            </form>
          )}
          {importing.step === 'reading' && (
            <div class="leetcode-import-reading" role="group" aria-label="Reading your LeetCode history">
              <progress
                class="leetcode-import-progress"
                max={Math.max(importing.progress.total, 1)}
                value={importing.progress.done}
                aria-label="Import progress"
              />
              <p class="settings-status" role="status">
                {progressText(importing.progress)}
                {importing.waitingMs !== null && ` (LeetCode asked to slow down; going on in ${Math.ceil(importing.waitingMs / 1000)} s)`}
              </p>
              <button type="button" class="settings-link" onClick={cancelImport}>
                Cancel
              </button>
            </div>
          )}
          {importing.step === 'planning' && <p class="settings-status">Working out the preview...</p>}
          {(importing.step === 'preview' || importing.step === 'writing') && (
            <ImportPreview
              plan={importing.plan}
              spreadDays={spreadDays}
              writing={importing.step === 'writing'}
              onSpread={(days) => void changeSpread(days)}
              onConfirm={() => void confirmImport()}
              onCancel={() => {
                setImporting({ step: 'idle' });
                setMessage('Import cancelled. Nothing was written.');
              }}
            />
          )}
          {message && (
            <p class="settings-status" role="status">
              {message}
            </p>
          )}
          {undo && importing.step === 'idle' && (
            <div class="settings-actions leetcode-import-undo">
              {message === null && (
                <span class="settings-note">
                  The last import added {undo.recordIds.length} {undo.recordIds.length === 1 ? 'question' : 'questions'}.
                </span>
              )}
              <button type="button" class="settings-action" disabled={busy} onClick={() => void takeBack()}>
                Undo import
              </button>
            </div>
          )}
        </>
      )}
    </SettingsPanel>
  );
}

interface PreviewProps {
  plan: HistoryImportPlan;
  spreadDays: SpreadDays;
  writing: boolean;
  onSpread: (days: SpreadDays) => void;
  onConfirm: () => void;
  onCancel: () => void;
}

function ImportPreview({ plan, spreadDays, writing, onSpread, onConfirm, onCancel }: PreviewProps) {
  const count = plan.records.length;
  const now = new Date();
  return (
    <div class="leetcode-import-preview" role="group" aria-label="Import preview">
      {previewLines(plan).map((line) => (
        <p class="settings-status">{line}</p>
      ))}
      {plan.skipped.length > 0 && (
        <ul class="leetcode-import-skipped" aria-label="Skipped problems">
          {plan.skipped.map((s) => (
            <li>
              {s.title}: {s.reason}
            </li>
          ))}
        </ul>
      )}
      <label class="settings-note leetcode-import-spread">
        Spread past-due reviews over{' '}
        <select
          value={String(spreadDays)}
          disabled={writing}
          onChange={(event) => onSpread(Number((event.currentTarget as HTMLSelectElement).value) as SpreadDays)}
        >
          {SPREAD_CHOICES.map((days) => (
            <option value={String(days)}>{days} days</option>
          ))}
        </select>
      </label>
      <p class="settings-note">Reviews due in the next 14 days after the import:</p>
      <ol class="leetcode-import-load" aria-label="Due in the next 14 days">
        {plan.dueLoad.map((n, i) => (
          <li>
            <span class="leetcode-import-load-day">{loadDayLabel(i, now)}</span> <span class="leetcode-import-load-count">{n}</span>
          </li>
        ))}
      </ol>
      <div class="settings-actions">
        <button type="button" class="settings-action" disabled={writing || count === 0} onClick={onConfirm}>
          {writing ? 'Importing...' : `Import ${count} ${count === 1 ? 'question' : 'questions'}`}
        </button>
        <button type="button" class="settings-link" disabled={writing} onClick={onCancel}>
          Cancel
        </button>
      </div>
    </div>
  );
}
