// "LeetCode account" in Settings, in Chromium with a stand-in for the host's commands and a
// loopback stand-in for LeetCode's GraphQL service: sign-in by window and by pasted session,
// the import's progress, preview, write and undo, cancelling, and each failure's text.
import { expect, test, type Page } from '@playwright/test';
import { startLeetCodeHistory, solvedHistory } from './mocks/leetcode-history.mjs';
import { emitHostEvent, installFakeHost, type FakeHostState } from './fixtures/fakeHost';
import { seedStorage } from './fixtures/seedStorage';

const SETTINGS = '/leetcode/tracker/settings/';
type Service = Awaited<ReturnType<typeof startLeetCodeHistory>>;

let service: Service;
test.beforeEach(async () => {
  service = await startLeetCodeHistory({ port: 18433 });
});
test.afterEach(async () => {
  await service.close();
});

const TRACKED = {
  id: 1,
  status: 'reviewing',
  notes: 'my own',
  solvedAt: '2025-01-01T09:00:00.000Z',
  nextReviewDate: '2099-01-01T09:00:00.000Z',
  interval: 3,
  reviewHistory: [{ date: '2025-01-01T09:00:00.000Z', rating: 'Medium', nextInterval: 3 }],
};

// The solve checker, which reads the same service while signed in, has just checked: it stays
// out of the way of the requests these tests count.
const JUST_CHECKED = () => ({
  username: 'signed-in account',
  items: [],
  seen: [],
  lastCheckAt: Date.now(),
  lastAttemptAt: Date.now(),
  failures: 0,
  lastError: null,
});

async function signedInPage(page: Page): Promise<FakeHostState> {
  const host = await installFakeHost(page, { 'lc-progress': { 1: TRACKED }, 'lc-solve-inbox': JUST_CHECKED() });
  host.session = service.issue('ada');
  await page.goto(SETTINGS);
  await expect(page.getByText('Signed in to LeetCode as ada.')).toBeVisible();
  return host;
}

const section = (page: Page) => page.locator('section.leetcode-account');

test('in a plain browser the section says it needs the desktop app', async ({ page }) => {
  await seedStorage(page, {});
  await page.goto(SETTINGS);
  await expect(section(page)).toContainText('Signing in to LeetCode and importing your history need the desktop app.');
  await expect(section(page).getByRole('button')).toHaveCount(0);
});

test('signing in through the host\'s window and signing out', async ({ page }) => {
  const host = await installFakeHost(page);
  await page.goto(SETTINGS);
  await section(page).getByRole('button', { name: 'Sign in to LeetCode...' }).click();
  await expect(page.getByText('Finish signing in in the LeetCode window.')).toBeVisible();
  expect(host.calls.map((c) => c.cmd)).toContain('leetcode_sign_in');

  // The window closed without a sign-in, then a keyring failure, then a sign-in.
  await emitHostEvent(page, host, 'leetcode://sign-in-closed', {});
  await expect(section(page).getByRole('button', { name: 'Sign in to LeetCode...' })).toBeEnabled();
  await emitHostEvent(page, host, 'leetcode://sign-in-closed', { error: 'The keyring did not answer.' });
  await expect(page.getByText('The keyring did not answer.')).toBeVisible();
  host.session = service.issue('grace');
  await emitHostEvent(page, host, 'leetcode://signed-in', {});
  await expect(page.getByText('Signed in to LeetCode as grace.')).toBeVisible();
  await expect(section(page).getByRole('button', { name: 'Import history...' })).toBeVisible();

  await section(page).getByRole('button', { name: 'Sign out' }).click();
  await expect(section(page).getByRole('button', { name: 'Sign in to LeetCode...' })).toBeVisible();
  expect(host.session).toBeNull();
  await expect(section(page).getByRole('button', { name: 'Import history...' })).toHaveCount(0);
});

test('a pasted session is checked before it is kept', async ({ page }) => {
  const host = await installFakeHost(page);
  await page.goto(SETTINGS);
  await section(page).getByRole('button', { name: 'Paste a session...' }).click();
  const form = page.getByRole('form', { name: 'Paste a session' });
  await expect(form).toContainText('developer tools');
  await form.getByLabel('LEETCODE_SESSION').fill('not-a-session');
  await form.getByLabel('csrftoken').fill('nope');
  await form.getByRole('button', { name: 'Keep session' }).click();
  await expect(page.getByText('That session is not signed in to LeetCode.')).toBeVisible();
  expect(host.session).toBeNull();

  const good = service.issue('ada');
  await form.getByLabel('LEETCODE_SESSION').fill(` ${good.LEETCODE_SESSION} `);
  await form.getByLabel('csrftoken').fill(good.csrftoken);
  await form.getByRole('button', { name: 'Keep session' }).click();
  await expect(page.getByText('Signed in to LeetCode as ada.')).toBeVisible();
  expect(host.session).toEqual(good);
  // The page never holds the values once they are handed over.
  await expect(page.getByLabel('LEETCODE_SESSION')).toHaveCount(0);
});

test('import: progress, preview, one write after a backup, and undo restoring the file before', async ({ page }) => {
  // Twelve problems read at two requests a second, then the write and a reload.
  test.setTimeout(90_000);
  service.setHistory(solvedHistory(12));
  const host = await signedInPage(page);
  const before = host.file;

  await section(page).getByRole('button', { name: 'Import history...' }).click();
  await expect(page.getByRole('status').filter({ hasText: /Reading \d+ of 12 problems/ })).toBeVisible();
  await expect(page.getByRole('progressbar', { name: 'Import progress' })).toBeVisible();

  const preview = page.getByRole('group', { name: 'Import preview' });
  // Twelve problems at two requests a second.
  await expect(preview).toContainText('11 questions will be added: 4 from the catalogue, 7 as new custom questions.', { timeout: 30_000 });
  await expect(preview).toContainText(/\d+ reviews? inferred/);
  await expect(preview.getByRole('list', { name: 'Skipped problems' })).toHaveText('Two Sum: already tracked; its record is kept as it is');
  await expect(preview.getByRole('list', { name: 'Due in the next 14 days' }).getByRole('listitem')).toHaveCount(14);
  expect(host.file).toBe(before);

  await preview.getByLabel('Spread past-due reviews over').selectOption('7');
  await expect(preview).toContainText('over the next 7 days');
  const setsBefore = host.calls.length;
  await preview.getByRole('button', { name: 'Import 11 questions' }).click();
  await expect(page.getByText('Imported 11 questions from LeetCode.')).toBeVisible();

  const written = host.calls.slice(setsBefore).map((c) => c.cmd);
  expect(written.indexOf('backup_data')).toBeLessThan(written.indexOf('plugin:store|set'));
  expect(written.filter((c) => c === 'plugin:store|save')).toHaveLength(1);
  const stored = JSON.parse(host.file!);
  expect(Object.keys(stored['lc-progress'])).toHaveLength(12);
  expect(stored['lc-progress']['1']).toEqual(TRACKED);
  expect(stored['lc-custom-questions']).toHaveLength(7);
  expect(stored['lc-progress']['20'].reviewHistory.every((e: { imported?: boolean }) => e.imported === true)).toBe(true);

  await page.reload();
  await expect(section(page).getByRole('button', { name: 'Undo import' })).toBeVisible();
  await section(page).getByRole('button', { name: 'Undo import' }).click();
  await expect(page.getByText('The import was undone.')).toBeVisible();
  expect(host.file).toBe(before);
});

test('cancelling while reading writes nothing', async ({ page }) => {
  service.setHistory(solvedHistory(30));
  const host = await signedInPage(page);
  const before = host.file;
  await section(page).getByRole('button', { name: 'Import history...' }).click();
  await expect(page.getByRole('status').filter({ hasText: /Reading [1-9]\d* of 30 problems/ })).toBeVisible();
  await section(page).getByRole('button', { name: 'Cancel' }).click();
  await expect(page.getByText('Import cancelled. Nothing was written.')).toBeVisible();
  const asked = service.requests.length;
  await page.waitForTimeout(1500);
  expect(service.requests.length).toBe(asked);
  expect(host.file).toBe(before);
  expect(host.calls.map((c) => c.cmd)).not.toContain('backup_data');
});

test('cancelling the preview writes nothing', async ({ page }) => {
  service.setHistory(solvedHistory(3));
  const host = await signedInPage(page);
  const before = host.file;
  await section(page).getByRole('button', { name: 'Import history...' }).click();
  const preview = page.getByRole('group', { name: 'Import preview' });
  await expect(preview.getByRole('button', { name: 'Import 2 questions' })).toBeVisible({ timeout: 15_000 });
  await preview.getByRole('button', { name: 'Cancel' }).click();
  await expect(page.getByText('Import cancelled. Nothing was written.')).toBeVisible();
  expect(host.file).toBe(before);
});

for (const [fault, text, signedOut] of [
  ['expired', 'Your LeetCode sign-in has expired. Sign in again.', true],
  ['html', 'LeetCode did not answer as expected. Try again later.', false],
  ['drop', 'Could not reach LeetCode. Check your connection and try again.', false],
] as const) {
  test(`a ${fault} answer in the middle shows "${text}" and writes nothing`, async ({ page }) => {
    service.setHistory(solvedHistory(6));
    const host = await signedInPage(page);
    const before = host.file;
    service.setFault(fault, { after: 2, match: 'questionSubmissionList' });
    await section(page).getByRole('button', { name: 'Import history...' }).click();
    await expect(section(page).getByRole('status')).toHaveText(text, { timeout: 15_000 });
    expect(host.file).toBe(before);
    expect(host.session === null).toBe(signedOut);
    if (signedOut) await expect(section(page).getByRole('button', { name: 'Sign in to LeetCode...' })).toBeVisible();
    else await expect(section(page).getByRole('button', { name: 'Import history...' })).toBeEnabled();
  });
}

test('"slow down" answers are waited out and the import goes on', async ({ page }) => {
  service.setHistory(solvedHistory(3));
  await signedInPage(page);
  service.setFault('rate-limit', { after: 1, count: 1, match: 'questionSubmissionList' });
  await section(page).getByRole('button', { name: 'Import history...' }).click();
  await expect(section(page)).toContainText('LeetCode asked to slow down');
  await expect(page.getByRole('group', { name: 'Import preview' })).toContainText('2 questions will be added', { timeout: 15_000 });
});
