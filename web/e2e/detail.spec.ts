// The question detail page in Chromium against the test export, with a loopback stand-in
// for the AI service on the address the test build is configured with.
import { expect, test } from '@playwright/test';
import { pauseClock } from './fixtures/pauseClock';
import { seedStorage, stored } from './fixtures/seedStorage';
import { startAiService, type AiService } from './mocks/ai-service.mjs';

const DETAIL = '/leetcode/tracker/questions/detail/';
const KEY = 'AIza-e2e-key';

// One stand-in on the configured port: the tests of this file share it, one at a time.
test.describe.configure({ mode: 'default' });

let ai: AiService;
test.beforeAll(async () => {
  ai = await startAiService({ port: 18432 });
});
test.afterAll(async () => {
  await ai.close();
});
test.beforeEach(() => {
  ai.behave({});
  ai.release({ mode: 'status', status: 599, body: '' });
  ai.requests.length = 0;
});

const customTwelve = { id: 12, title: 'Integer to Roman', slug: 'integer-to-roman', difficulty: 'Medium', topics: ['Hash Table', 'Math', 'String'], category: 'Hash Table' };

test.describe('finding the question', () => {
  for (const search of ['', '?id=abc', '?id=-1', '?id=99999999999999999999', '?id=12']) {
    test(`"${search}" shows "Question not found."`, async ({ page }) => {
      await seedStorage(page, {});
      await page.goto(DETAIL + search);
      await expect(page.getByText('Question not found.')).toBeVisible();
      await expect(page.getByRole('button', { name: 'Go back' })).toBeVisible();
    });
  }

  test('"12abc" opens the custom question 12 with its header', async ({ page }) => {
    await seedStorage(page, { 'lc-custom-questions': [customTwelve] });
    await page.goto(`${DETAIL}?id=12abc`);
    await expect(page.getByRole('heading', { level: 1 })).toHaveText('Integer to Roman');
    await expect(page.locator('.detail-id')).toHaveText('12.');
    await expect(page.locator('.detail-category')).toHaveText('Hash Table');
    await expect(page.locator('.detail-topics span')).toHaveText(['Hash Table', 'Math', 'String']);
    await expect(page.getByRole('link', { name: 'Open on LeetCode ↗' })).toHaveAttribute('href', 'http://127.0.0.1:18434/problems/integer-to-roman/');
    await expect(page.getByRole('link', { name: 'Open on LeetCode ↗' })).toHaveAttribute('rel', 'noopener noreferrer');
  });

  test('"Go back" returns to the previous page', async ({ page }) => {
    await seedStorage(page, {});
    await page.goto('/leetcode/tracker/settings/');
    await page.goto(`${DETAIL}?id=abc`);
    await page.getByRole('button', { name: 'Go back' }).click();
    await expect(page).toHaveURL(/\/leetcode\/tracker\/settings\/$/);
  });
});

test.describe('scheduling', () => {
  test('a first solve with "Hard", then a review with typed days', async ({ page }) => {
    await seedStorage(page, {});
    await page.goto(`${DETAIL}?id=1`);
    await expect(page.getByText('Not started')).toBeVisible();

    await page.getByRole('button', { name: 'Mark Solved' }).click();
    const dialog = page.getByRole('dialog');
    await expect(dialog.getByText('✓ Marked as solved!')).toBeVisible();
    await expect(dialog.getByRole('heading', { name: 'Two Sum' })).toBeVisible();
    await expect(dialog.getByText('Review in:')).toHaveText('Review in: 3d');
    await dialog.getByRole('button', { name: 'Hard' }).click();
    await expect(dialog.getByText('Review in:')).toHaveText('Review in: 1d');
    await dialog.getByRole('button', { name: 'Schedule' }).click();
    await expect(dialog).toBeHidden();

    await expect(page.locator('.detail-status')).toHaveText('Next review in 1 days');
    const today = await page.evaluate(() => new Date().toLocaleDateString());
    await expect(page.getByText(`First solved ${today}`)).toBeVisible();
    await expect(page.locator('.detail-history-pill')).toHaveText(['Medium · 1d']);
    const first = (await stored(page, 'lc-progress')) as Record<string, { interval: number; status: string }>;
    expect(first['1']).toMatchObject({ interval: 1, status: 'reviewing' });

    await page.getByRole('button', { name: 'Update Recap' }).click();
    await expect(dialog.getByText('✓ Review recorded!')).toBeVisible();
    // Fresh state: Medium and 3 days again.
    await expect(dialog.getByRole('button', { name: 'Medium' })).toHaveAttribute('aria-pressed', 'true');
    await expect(dialog.getByText('Review in:')).toHaveText('Review in: 3d');
    await dialog.getByRole('button', { name: 'Easy' }).click();
    await expect(dialog.getByRole('button', { name: '7d' })).toHaveAttribute('aria-pressed', 'true');
    const custom = dialog.getByPlaceholder('Custom days...');
    await custom.fill('10');
    await expect(dialog.getByText('Review in:')).toHaveText('Review in: 10d');
    await custom.fill('');
    await expect(dialog.getByText('Review in:')).toHaveText('Review in: 10d');
    await custom.fill('0');
    await expect(dialog.getByText('Review in:')).toHaveText('Review in: 10d');
    await expect(dialog.locator('.detail-preset-selected')).toHaveCount(0);
    await dialog.getByRole('button', { name: 'Schedule' }).click();
    await expect(dialog).toBeHidden();

    await expect(page.locator('.detail-status')).toHaveText('Next review in 10 days');
    await expect(page.locator('.detail-history-pill')).toHaveText(['Medium · 1d', 'Easy · 10d']);
    await expect(page.locator('.detail-history-pill').last()).toHaveCSS('background-color', 'rgb(220, 252, 231)');
    await expect(page.locator('.detail-history-pill').last()).toHaveCSS('color', 'rgb(0, 129, 56)');
    const second = (await stored(page, 'lc-progress')) as Record<string, { interval: number; reviewHistory: unknown[] }>;
    expect(second['1'].interval).toBe(10);
    expect(second['1'].reviewHistory).toEqual([
      expect.objectContaining({ rating: 'Medium', nextInterval: 1 }),
      expect.objectContaining({ rating: 'Easy', nextInterval: 10 }),
    ]);
  });

  test('"Skip" on a first solve stores nothing and leaves the question not started', async ({ page }) => {
    await seedStorage(page, {});
    await page.goto(`${DETAIL}?id=217`);
    await page.getByRole('button', { name: 'Mark Solved' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Easy' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Skip' }).click();
    await expect(page.getByRole('dialog')).toBeHidden();
    await expect(page.getByText('Not started')).toBeVisible();
    expect(await stored(page, 'lc-progress')).toBeNull();
  });

  test('a record made by a notes save reads "Not started" and its dialog records a first solve', async ({ page }) => {
    const notesOnly = { id: 20, status: 'not_started', notes: 'stack!', solvedAt: null, nextReviewDate: null, interval: 0, reviewHistory: [] };
    await seedStorage(page, { 'lc-progress': { '20': notesOnly } });
    await page.goto(`${DETAIL}?id=20`);
    await expect(page.getByLabel('My notes')).toHaveValue('stack!');
    await expect(page.getByText('Not started')).toBeVisible();
    await page.getByRole('button', { name: 'Mark Solved' }).click();
    await expect(page.getByText('✓ Marked as solved!')).toBeVisible();
  });

  test('a review due now reads "Due for review today!"', async ({ page }) => {
    const due = { id: 1, status: 'reviewing', notes: '', solvedAt: '2025-01-01T10:00:00.000Z', nextReviewDate: '2025-01-02T10:00:00.000Z', interval: 1, reviewHistory: [{ date: '2025-01-01T10:00:00.000Z', rating: 'Wild', nextInterval: 1 }] };
    await seedStorage(page, { 'lc-progress': { '1': due } });
    await page.goto(`${DETAIL}?id=1`);
    await expect(page.getByText('Due for review today!')).toBeVisible();
    await expect(page.getByRole('button', { name: 'Update Recap' })).toBeVisible();
    // A rating this build does not know takes the "Hard" colours.
    await expect(page.locator('.detail-history-pill')).toHaveCSS('background-color', 'rgb(255, 226, 226)');
  });

  for (const [width, placement] of [
    [500, 'bottom'],
    [1024, 'centre'],
  ] as const) {
    test(`the dialog sits at the ${placement} of a ${width}px window`, async ({ page }) => {
      await page.setViewportSize({ width, height: 800 });
      await seedStorage(page, {});
      await page.goto(`${DETAIL}?id=1`);
      await page.getByRole('button', { name: 'Mark Solved' }).click();
      const box = await page.getByRole('dialog').boundingBox();
      expect(box).not.toBeNull();
      const bottomGap = 800 - (box!.y + box!.height);
      if (placement === 'bottom') expect(bottomGap).toBeCloseTo(16, 0);
      else expect(Math.abs(box!.y - bottomGap)).toBeLessThanOrEqual(1);
    });
  }
});

test.describe('notes', () => {
  test('saved once, 800 ms after the last keystroke, with "Saved ✓" for 1500 ms', async ({ page }) => {
    await page.clock.install();
    await seedStorage(page, {});
    await page.addInitScript(() => {
      const writes: string[] = [];
      (window as unknown as { __progressWrites: string[] }).__progressWrites = writes;
      const setItem = Storage.prototype.setItem;
      Storage.prototype.setItem = function (key: string, value: string) {
        if (key === 'lc-progress') writes.push(value);
        return setItem.call(this, key, value);
      };
    });
    await page.goto(`${DETAIL}?id=1`);
    const notes = page.getByLabel('My notes');
    await expect(notes).toBeEditable();
    await pauseClock(page);
    const writes = () => page.evaluate(() => (window as unknown as { __progressWrites: string[] }).__progressWrites.length);
    // Keystrokes spread out in time: a save timed from the first one would run here.
    await notes.pressSequentially('use');
    await page.clock.runFor(500);
    await notes.pressSequentially(' a');
    await page.clock.runFor(500);
    await notes.pressSequentially(' map');
    expect(await writes()).toBe(0);

    await page.clock.runFor(799);
    expect(await writes()).toBe(0);
    await page.clock.runFor(1);
    await expect(page.getByText('Saved ✓')).toBeVisible();
    expect(await writes()).toBe(1);
    expect(await stored(page, 'lc-progress')).toEqual({
      '1': { id: 1, status: 'not_started', notes: 'use a map', solvedAt: null, nextReviewDate: null, interval: 0, reviewHistory: [] },
    });

    await page.clock.runFor(1499);
    await expect(page.getByText('Saved ✓')).toBeVisible();
    await page.clock.runFor(1);
    await expect(page.getByText('Saved ✓')).toBeHidden();
    expect(await writes()).toBe(1);
  });

  test('a pending save still runs after leaving the page', async ({ page }) => {
    await page.clock.install();
    await seedStorage(page, {});
    await page.goto(`${DETAIL}?id=1`);
    const notes = page.getByLabel('My notes');
    await expect(notes).toBeEditable();
    await pauseClock(page);
    await notes.fill('two pointers <b>not</b> here');
    await page.getByRole('link', { name: /Dashboard/ }).click();
    await expect(page).toHaveURL(/\/leetcode\/tracker\/$/);
    await page.clock.runFor(800);
    await expect
      .poll(async () => ((await stored(page, 'lc-progress')) as Record<string, { notes: string }> | null)?.['1']?.notes)
      .toBe('two pointers <b>not</b> here');
    await page.clock.resume();
    await page.goBack();
    await expect(page.getByLabel('My notes')).toHaveValue('two pointers <b>not</b> here');
  });
});

test.describe('AI panel', () => {
  test('a suggestion asks the tutor and shows its reply; the key rides in a header', async ({ page }) => {
    await seedStorage(page, { 'lc-settings': { geminiApiKey: KEY } });
    await page.goto(`${DETAIL}?id=1`);
    await page.getByRole('button', { name: 'Give me a hint' }).click();
    const log = page.getByRole('log');
    await expect(log.locator('.detail-bubble-user')).toHaveText(['Give me a hint']);
    await expect(log.locator('.detail-bubble-assistant')).toHaveText(['Tutor on Two Sum: you asked "Give me a hint".']);
    await expect(page.getByRole('button', { name: 'Explain the approach' })).toHaveCount(0);
    expect(ai.requests).toHaveLength(1);
    expect(ai.requests[0].apiKey).toBe(KEY);
    expect(ai.requests[0].query).toBe('');
    expect(ai.requests[0].body).toMatchObject({ contents: [{ role: 'user', parts: [{ text: 'Give me a hint' }] }] });
  });

  test('without a key only the settings hint is added and nothing is sent', async ({ page }) => {
    await seedStorage(page, {});
    await page.goto(`${DETAIL}?id=1`);
    await page.getByRole('button', { name: 'Quiz me on this' }).click();
    const log = page.getByRole('log');
    await expect(log.locator('.detail-bubble')).toHaveText(['Please add your Gemini API key in Settings first.']);
    await expect(page.getByRole('button', { name: 'Give me a hint' })).toHaveCount(0);
    const field = page.getByPlaceholder('Ask for a hint...');
    await field.fill('why?');
    await field.press('Enter');
    await expect(log.locator('.detail-bubble')).toHaveCount(2);
    await expect(field).toHaveValue('why?');
    expect(ai.requests).toHaveLength(0);
  });

  test('typed text and replies are shown as text, never as markup', async ({ page }) => {
    const reply = '<img src=x onerror="window.__pwned=1"><script>window.__pwned=2</script>\n  <b>indented</b>';
    ai.behave({ reply });
    await seedStorage(page, { 'lc-settings': { geminiApiKey: KEY } });
    await page.goto(`${DETAIL}?id=1`);
    const typed = '  <i onmouseover=alert(1)>x</i>   spaced  ';
    const field = page.getByPlaceholder('Ask for a hint...');
    await field.fill(typed);
    await field.press('Enter');
    const log = page.getByRole('log');
    await expect(log.locator('.detail-bubble-assistant')).toHaveCount(1);
    expect(await log.locator('.detail-bubble-user').textContent()).toBe(typed);
    expect(await log.locator('.detail-bubble-assistant').textContent()).toBe(reply);
    await expect(log.locator('img, script, b, i')).toHaveCount(0);
    expect(await page.evaluate(() => (window as unknown as { __pwned?: number }).__pwned)).toBeUndefined();
    expect(ai.requests[0].body).toMatchObject({ contents: [{ parts: [{ text: typed }] }] });
  });

  test('a 100 KB reply is shown whole and the panel goes on', async ({ page }) => {
    const reply = 'long '.repeat(20_480);
    ai.behave({ reply });
    await seedStorage(page, { 'lc-settings': { geminiApiKey: KEY } });
    await page.goto(`${DETAIL}?id=1`);
    await page.getByRole('button', { name: 'Explain the approach' }).click();
    const answers = page.getByRole('log').locator('.detail-bubble-assistant');
    await expect(answers).toHaveCount(1);
    expect((await answers.textContent())?.length).toBe(reply.length);
    ai.behave({ reply: 'short' });
    const field = page.getByPlaceholder('Ask for a hint...');
    await field.fill('and now?');
    await page.getByRole('button', { name: 'Send' }).click();
    await expect(answers).toHaveCount(2);
    await expect(answers.last()).toHaveText('short');
  });

  test('while a reply hangs, nothing more is sent; the panel works once it arrives', async ({ page }) => {
    ai.behave({ mode: 'hang' });
    await seedStorage(page, { 'lc-settings': { geminiApiKey: KEY } });
    await page.goto(`${DETAIL}?id=1`);
    const field = page.getByPlaceholder('Ask for a hint...');
    const send = page.getByRole('button', { name: 'Send' });
    await expect(send).toBeDisabled();
    await field.fill('first');
    await expect(send).toBeEnabled();
    await field.press('Enter');
    await expect(page.getByText('Thinking...')).toBeVisible();
    await expect(field).toHaveValue('');
    await field.fill('second');
    await expect(send).toBeDisabled();
    await field.press('Enter');
    await expect(field).toHaveValue('second');
    await expect.poll(() => ai.requests.length).toBe(1);

    ai.release({ reply: 'finally' });
    await expect(page.getByRole('log').locator('.detail-bubble-assistant')).toHaveText(['finally']);
    await expect(page.getByText('Thinking...')).toBeHidden();
    await expect(send).toBeEnabled();
    ai.behave({});
    await field.press('Enter');
    await expect(page.getByRole('log').locator('.detail-bubble-user')).toHaveText(['first', 'second']);
    await expect.poll(() => ai.requests.length).toBe(2);
  });

  test('Shift+Enter does not send; blank input does not send', async ({ page }) => {
    await seedStorage(page, { 'lc-settings': { geminiApiKey: KEY } });
    await page.goto(`${DETAIL}?id=1`);
    const field = page.getByPlaceholder('Ask for a hint...');
    await field.fill('hello');
    await field.press('Shift+Enter');
    await field.fill('   ');
    await field.press('Enter');
    await expect(page.getByRole('button', { name: 'Give me a hint' })).toBeVisible();
    expect(ai.requests).toHaveLength(0);
  });

  for (const [name, behaviour, shown] of [
    ['an error body', { mode: 'status', status: 429, body: '{"error":{"code":429,"message":"Quota exceeded for <model>.","status":"RESOURCE_EXHAUSTED"}}' }, 'Error: Quota exceeded for <model>.'],
    ['an HTML error page', { mode: 'status', status: 502, body: '<html><body>Bad gateway</body></html>', contentType: 'text/html' }, 'Error: Gemini error 502'],
  ] as const) {
    test(`${name} shows "Error: " and its message`, async ({ page }) => {
      ai.behave(behaviour);
      await seedStorage(page, { 'lc-settings': { geminiApiKey: KEY } });
      await page.goto(`${DETAIL}?id=1`);
      await page.getByRole('button', { name: 'Give me a hint' }).click();
      await expect(page.getByRole('log').locator('.detail-bubble-assistant')).toHaveText([shown]);
      await expect(page.getByPlaceholder('Ask for a hint...')).toBeEditable();
    });
  }
});
