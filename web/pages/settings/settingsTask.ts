// One Settings action at a time, with its outcome as the section's status line.
import { useState } from 'preact/hooks';

export const failure = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** Today as YYYY-MM-DD in local time, for the names of exported files. */
export function today(): string {
  const now = new Date();
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

export function useSettingsTask() {
  const [message, setMessage] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  async function run(task: () => Promise<void>) {
    if (busy) return;
    setBusy(true);
    try {
      await task();
    } catch (error) {
      setMessage(failure(error));
    } finally {
      setBusy(false);
    }
  }

  return { message, setMessage, busy, run };
}
