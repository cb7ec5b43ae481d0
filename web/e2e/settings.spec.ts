// The settings page in Chromium against the test export, storing in local storage.
import { expect, test, type Page } from '@playwright/test';
import { pauseClock } from './fixtures/pauseClock';
import { seedStorage, stored } from './fixtures/seedStorage';

const SETTINGS = '/leetcode/tracker/settings/';

async function storedKey(page: Page): Promise<unknown> {
  return ((await stored(page, 'lc-settings')) as { geminiApiKey?: unknown } | null)?.geminiApiKey;
}

test('a stored key opens masked, and "Show" / "Hide" toggle it', async ({ page }) => {
  await seedStorage(page, { 'lc-settings': { geminiApiKey: 'AIza-stored' } });
  await page.goto(SETTINGS);
  const field = page.getByLabel('Gemini API Key');
  await expect(field).toHaveValue('AIza-stored');
  await expect(field).toHaveAttribute('type', 'password');
  await expect(field).toHaveAttribute('placeholder', 'AIza...');
  await page.getByRole('button', { name: 'Show' }).click();
  await expect(field).toHaveAttribute('type', 'text');
  await page.getByRole('button', { name: 'Hide' }).click();
  await expect(field).toHaveAttribute('type', 'password');
  await expect(field).toHaveValue('AIza-stored');
});

test('"Save Key" stores the trimmed key, keeps the field as typed and reads "✓ Saved!" for 2000 ms', async ({ page }) => {
  await page.clock.install();
  await seedStorage(page, {});
  await page.goto(SETTINGS);
  const field = page.getByLabel('Gemini API Key');
  await expect(page.getByRole('heading', { name: 'Settings' })).toBeVisible();
  await pauseClock(page);
  await field.fill('  AIza-new <key>\t');
  expect(await storedKey(page)).toBeUndefined();

  await page.getByRole('button', { name: 'Save Key' }).click();
  await expect(page.getByRole('button', { name: '✓ Saved!' })).toBeVisible();
  expect(await storedKey(page)).toBe('AIza-new <key>');
  await expect(field).toHaveValue('  AIza-new <key>\t');

  await page.clock.runFor(1999);
  await expect(page.getByRole('button', { name: '✓ Saved!' })).toBeVisible();
  // Saving again while it shows starts the 2000 ms afresh.
  await page.getByRole('button', { name: '✓ Saved!' }).click();
  await page.clock.runFor(1999);
  await expect(page.getByRole('button', { name: '✓ Saved!' })).toBeVisible();
  await page.clock.runFor(1);
  await expect(page.getByRole('button', { name: 'Save Key' })).toBeVisible();
});

test('saving an empty field stores an empty key, and the AI panel then asks for one', async ({ page }) => {
  await seedStorage(page, { 'lc-settings': { geminiApiKey: 'AIza-old' } });
  await page.goto(SETTINGS);
  const field = page.getByLabel('Gemini API Key');
  await expect(field).toHaveValue('AIza-old');
  await field.fill('   ');
  await page.getByRole('button', { name: 'Save Key' }).click();
  await expect(page.getByRole('button', { name: '✓ Saved!' })).toBeVisible();
  expect(await storedKey(page)).toBe('');

  await page.goto('/leetcode/tracker/questions/detail/?id=1');
  await page.getByRole('button', { name: 'Give me a hint' }).click();
  await expect(page.getByRole('log')).toHaveText('Please add your Gemini API key in Settings first.');
});

test('the page explains where to get a key and how the AI works', async ({ page }) => {
  await seedStorage(page, {});
  await page.goto(SETTINGS);
  await expect(page.getByText('Get a free key at')).toHaveText(
    'Get a free key at https://aistudio.google.com/apikey — stored only on this device.',
  );
  await expect(page.getByRole('link', { name: /aistudio/ })).toHaveCount(0);
  await expect(page.locator('.settings-about-line')).toHaveText([
    "• Your key is stored in your device's local storage",
    '• Requests go directly from your device to Google',
    '• Gemini 2.0 Flash Lite is used (free tier)',
    '• The AI gives hints, not full solutions by default',
  ]);
});
