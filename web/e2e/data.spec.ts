// "Your data" in Chromium on local storage: export, import with its summary, and a file that
// fails the check changing nothing.
import { readFile } from 'node:fs/promises';
import { expect, test, type Page } from '@playwright/test';
import { seedStorage, stored } from './fixtures/seedStorage';

const SETTINGS = '/leetcode/tracker/settings/';
const T = (day: string) => `2026-03-${day}T09:00:00.000Z`;

function record(id: number, dates: string[], notes = '', interval = 3) {
  return {
    id,
    status: 'reviewing',
    notes,
    solvedAt: T(dates[0]),
    nextReviewDate: T('20'),
    interval,
    reviewHistory: dates.map((d) => ({ date: T(d), rating: 'Medium', nextInterval: interval })),
  };
}

const HERE = {
  'lc-progress': { '1': record(1, ['01'], 'hash map'), '217': record(217, ['02']), '49': record(49, ['03']) },
  'lc-custom-questions': [],
  'lc-settings': { geminiApiKey: 'AIza-secret-here' },
};

async function importFile(page: Page, name: string, content: unknown) {
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: 'Import...' }).click();
  await (await chooser).setFiles({
    name,
    mimeType: 'application/json',
    buffer: Buffer.from(typeof content === 'string' ? content : JSON.stringify(content)),
  });
}

const EXPORTS: { name: string; button: string; file: RegExp; check: (text: string) => void }[] = [
  {
    name: '"Export..." downloads the whole tracker with its format version and without the AI key',
    button: 'Export...',
    file: /^mirevo-tracker-\d{4}-\d{2}-\d{2}\.json$/,
    check: (text) => {
      expect(text).not.toContain('AIza-secret-here');
      const exported = JSON.parse(text);
      expect(exported).toMatchObject({ format: 'mirevo-tracker', version: 1 });
      expect(exported['lc-progress']).toEqual(HERE['lc-progress']);
    },
  },
  {
    name: '"Export notes..." downloads one Markdown file, a heading per question with its link',
    button: 'Export notes...',
    file: /^mirevo-notes-\d{4}-\d{2}-\d{2}\.md$/,
    check: (text) => {
      expect(text).toContain('## 1. Two Sum\n\nhttp://127.0.0.1:18434/problems/two-sum/\n\nhash map\n');
      expect(text).not.toContain('Contains Duplicate'); // no notes, no heading
    },
  },
];

for (const { name, button, file: fileName, check } of EXPORTS) {
  test(name, async ({ page }) => {
    await seedStorage(page, HERE);
    await page.goto(SETTINGS);
    const download = page.waitForEvent('download');
    await page.getByRole('button', { name: button }).click();
    const file = await download;
    expect(file.suggestedFilename()).toMatch(fileName);
    check(await readFile((await file.path())!, 'utf8'));
  });
}

test('an import shows what it will do, then merges by the rules', async ({ page }) => {
  await seedStorage(page, HERE);
  await page.goto(SETTINGS);
  const theirs = {
    format: 'mirevo-tracker',
    version: 1,
    exportedAt: T('10'),
    'lc-progress': {
      '1': record(1, ['01'], 'two pointers'), // differing notes: a conflict
      '217': { ...record(217, ['02', '05'], '', 7) }, // a later review there
      '49': record(49, ['03']), // the same
      '20': record(20, ['04']), // new
      '125': record(125, ['04']), // new
    },
    'lc-custom-questions': [],
    'lc-settings': { geminiApiKey: 'AIza-theirs' },
  };
  await importFile(page, 'other.json', theirs);
  await expect(page.getByRole('group', { name: 'Import summary' })).toContainText('2 new, 1 updated, 1 conflict');
  // Nothing has changed yet.
  expect(await stored(page, 'lc-progress')).toEqual(HERE['lc-progress']);

  await page.getByRole('button', { name: 'Import', exact: true }).click();
  await expect(page.getByRole('heading', { name: 'Settings' })).toBeVisible();
  await expect.poll(async () => Object.keys((await stored(page, 'lc-progress')) as object).sort()).toEqual(['1', '125', '20', '217', '49']);
  const progress = (await stored(page, 'lc-progress')) as Record<string, ReturnType<typeof record>>;
  expect(progress['1'].notes).toBe('hash map\n\n--- Merged from another copy ---\ntwo pointers');
  expect(progress['217'].interval).toBe(7);
  expect(progress['217'].reviewHistory.map((e) => e.date)).toEqual([T('02'), T('05')]);
  expect(((await stored(page, 'lc-settings')) as { geminiApiKey: string }).geminiApiKey).toBe('AIza-secret-here');
});

test('"Cancel" after the summary changes nothing', async ({ page }) => {
  await seedStorage(page, HERE);
  await page.goto(SETTINGS);
  await importFile(page, 'other.json', { 'lc-progress': { '20': record(20, ['04']) } });
  await expect(page.getByRole('group', { name: 'Import summary' })).toContainText('1 new, 0 updated, 0 conflicts');
  await page.getByRole('button', { name: 'Cancel' }).click();
  await expect(page.getByRole('group', { name: 'Import summary' })).toHaveCount(0);
  expect(await stored(page, 'lc-progress')).toEqual(HERE['lc-progress']);
});

for (const [name, content, reason] of [
  ['not JSON', '{"lc-progress": {', 'Nothing was imported: The file is not JSON'],
  [
    'a bad rating after good records',
    { 'lc-progress': { '20': record(20, ['04']), '21': { ...record(21, ['04']), reviewHistory: [{ date: T('04'), rating: 'Great', nextInterval: 3 }] } } },
    'Nothing was imported: Record "21": review 1: "rating" is not "Easy", "Medium", "Hard" or "Forgot".',
  ],
  ['a newer format', { format: 'mirevo-tracker', version: 9 }, 'Nothing was imported: The file was written by a newer Mirevo (format version 9)'],
] as const) {
  test(`a file that fails the check (${name}) changes nothing and says why`, async ({ page }) => {
    await seedStorage(page, HERE);
    await page.goto(SETTINGS);
    await importFile(page, 'bad.json', content);
    await expect(page.getByRole('status').filter({ hasText: 'Nothing was imported' })).toContainText(reason);
    await expect(page.getByRole('group', { name: 'Import summary' })).toHaveCount(0);
    expect(await stored(page, 'lc-progress')).toEqual(HERE['lc-progress']);
    expect(await stored(page, 'lc-settings')).toEqual(HERE['lc-settings']);
  });
}
