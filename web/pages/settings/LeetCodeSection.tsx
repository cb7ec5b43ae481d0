// The LeetCode username whose accepted submissions the app picks up, "Check now", and what the
// last check came to. Failures are told here and never block the dashboard.
import { useEffect, useRef, useState } from 'preact/hooks';
import { hostPresent } from '../../bridge';
import { checkNow, leetCodeUsername, onInboxChange, readInbox, setLeetCodeUsername } from '../../services/solveChecker';
import { timeAgo, type InboxState } from '../../tracker';
import { SettingsPanel } from './SettingsPanel';

// LeetCode's own rule for user names, with room to spare on length.
const USERNAME = /^[A-Za-z0-9_.-]{1,64}$/;

function usernameProblem(name: string): string | null {
  const trimmed = name.trim();
  if (trimmed === '') return null;
  return USERNAME.test(trimmed) ? null : 'A LeetCode username holds only letters, digits, ".", "-" and "_".';
}

function statusText(inbox: InboxState | null, now: number): string {
  if (inbox === null || inbox.username === '') return 'Not checked yet.';
  if (inbox.lastError !== null) return inbox.lastError;
  if (inbox.lastCheckAt === null) return 'Not checked yet.';
  const waiting = inbox.items.length;
  const found = waiting === 0 ? 'nothing waiting' : `${waiting} waiting on the dashboard`;
  return `Last checked ${timeAgo(inbox.lastCheckAt, now)}: ${found}.`;
}

export function LeetCodeSection() {
  const [name, setName] = useState('');
  const [inbox, setInbox] = useState<InboxState | null>(null);
  const [checking, setChecking] = useState(false);
  // Until the stored name is in the field, "Check now" would save an empty one over it.
  const [loaded, setLoaded] = useState(false);
  const [reading, setReading] = useState(true);
  const [problem, setProblem] = useState<string | null>(null);
  const typed = useRef(false);
  // Known only once the page runs: the first paint is built without the host.
  const [host, setHost] = useState(false);

  useEffect(() => {
    if (!hostPresent()) return;
    setHost(true);
    let alive = true;
    const stop = onInboxChange((state) => {
      if (alive) setInbox(state);
    });
    Promise.all([leetCodeUsername(), readInbox()]).then(
      ([stored, state]) => {
        if (!alive) return;
        if (!typed.current) setName(stored);
        setInbox(state);
        setLoaded(true);
        setReading(false);
      },
      () => alive && setReading(false),
    );
    return () => {
      alive = false;
      stop();
    };
  }, []);

  async function check() {
    const invalid = usernameProblem(name);
    setProblem(invalid);
    if (invalid !== null || checking || !loaded) return;
    setChecking(true);
    try {
      if (name.trim() !== (await leetCodeUsername())) await setLeetCodeUsername(name);
      if (name.trim() !== '') setInbox(await checkNow());
      else setInbox(null);
    } catch {
      setProblem('Could not save the username. Try again.');
    } finally {
      setChecking(false);
    }
  }

  return (
    <SettingsPanel
      title="LeetCode solves"
      titleId="settings-leetcode-title"
      busy={host && reading}
      help={
        host
          ? 'Accepted submissions of this LeetCode user show up on the dashboard, ready to rate. The name is public; no login is used.'
          : 'Picking up solves from LeetCode works in the desktop app.'
      }
    >
      {host && (
        <>
          <div class="settings-leetcode-row">
            <input
              type="text"
              class="text-field text-field-page settings-leetcode-field"
              aria-label="LeetCode username"
              placeholder="LeetCode username"
              autocomplete="off"
              spellcheck={false}
              value={name}
              onInput={(event) => {
                typed.current = true;
                setName((event.currentTarget as HTMLInputElement).value);
              }}
              onKeyDown={(event) => {
                if (event.key === 'Enter') void check();
              }}
            />
            <button type="button" class="settings-action settings-leetcode-check" disabled={checking || !loaded} onClick={() => void check()}>
              {checking ? 'Checking...' : 'Check now'}
            </button>
          </div>
          <p class="settings-status" role="status">
            {problem ?? statusText(inbox, Date.now())}
          </p>
        </>
      )}
    </SettingsPanel>
  );
}
