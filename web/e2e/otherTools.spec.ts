// Settings, "Other tools", in Chromium on local storage: both exports downloaded and read
// back, the import of another tracker's CSV with its summary first, and a file it cannot read.
import { readFile } from 'node:fs/promises';
import { axeViolations } from './fixtures/axe';
import { expect, test, type Page } from '@playwright/test';
import { seedStorage, stored } from './fixtures/seedStorage';

const SETTINGS = '/leetcode/tracker/settings/';

const HERE = {
  'lc-progress': {
    '217': {
      id: 217,
      status: 'reviewing',
      notes: 'set size',
      solvedAt: '2026-03-01T09:00:00.000Z',
      nextReviewDate: '2026-03-04T09:00:00.000Z',
      interval: 3,
      reviewHistory: [
        { date: '2026-03-01T09:00:00.000Z', rating: 'Medium', nextInterval: 3, duration: 1500 },
        { date: '2026-03-04T09:00:00.000Z', rating: 'Forgot', nextInterval: 1 },
      ],
    },
  },
  'lc-custom-questions': [],
};

const section = (page: Page) => page.getByRole('region', { name: 'Other tools' });

async function download(page: Page, button: string): Promise<{ name: string; text: string }> {
  const started = page.waitForEvent('download');
  await section(page).getByRole('button', { name: button }).click();
  const file = await started;
  return { name: file.suggestedFilename(), text: await readFile((await file.path())!, 'utf8') };
}

async function importCsv(page: Page, text: string) {
  const chooser = page.waitForEvent('filechooser');
  await section(page).getByRole('button', { name: 'Import from another tracker...' }).click();
  await (await chooser).setFiles({ name: 'reviews.csv', mimeType: 'text/csv', buffer: Buffer.from(text) });
}

test('"Export review log (CSV)" downloads one row per review', async ({ page }) => {
  await seedStorage(page, HERE);
  await page.goto(SETTINGS);
  const file = await download(page, 'Export review log (CSV)');
  expect(file.name).toMatch(/^mirevo-review-log-\d{4}-\d{2}-\d{2}\.csv$/);
  expect(file.text).toBe(
    'card_id,review_time,review_rating,review_state,review_duration\n217,1772355600000,3,0,1500000\n217,1772614800000,1,2,0\n',
  );
  await expect(section(page).getByRole('status')).toHaveText('Review log exported.');
});

test('"Export for Anki (text)" downloads the headers and one note per question, keyed by slug', async ({ page }) => {
  await seedStorage(page, HERE);
  await page.goto(SETTINGS);
  const file = await download(page, 'Export for Anki (text)');
  expect(file.name).toMatch(/^mirevo-anki-\d{4}-\d{2}-\d{2}\.txt$/);
  const lines = file.text.trimEnd().split('\n');
  expect(lines.slice(0, 6)).toEqual(['#separator:tab', '#html:true', '#notetype:Basic', '#columns:GUID\tFront\tBack\tTags', '#guid column:1', '#tags column:4']);
  expect(lines.slice(6).map((line) => line.split('\t').slice(0, 2))).toEqual([['contains-duplicate', '217. Contains Duplicate']]);
  expect(lines[6]).toContain('set size');
});

test('an import shows what it adds, writes nothing before "Import", then merges', async ({ page }) => {
  await seedStorage(page, HERE);
  await page.goto(SETTINGS);
  await importCsv(page, 'slug,date,rating\ntwo-sum,2026-03-02,Easy\ncontains-duplicate,2026-03-10T09:00:00.000Z,3\nnot-a-question,2026-03-02,Easy\n');
  const summary = section(page).getByRole('group', { name: 'Import from another tracker summary' });
  await expect(summary).toContainText('2 reviews of 2 questions: 1 new, 1 updated, 0 conflicts.');
  await expect(summary).toContainText('Left out: line 4: no question "not-a-question".');
  expect(await axeViolations(page, {}, '.settings-other-tools')).toEqual([]);
  expect(await stored(page, 'lc-progress')).toEqual(HERE['lc-progress']);

  await summary.getByRole('button', { name: 'Import', exact: true }).click();
  await expect(page.getByRole('heading', { name: 'Settings' })).toBeVisible();
  await expect.poll(async () => Object.keys((await stored(page, 'lc-progress')) as object).sort()).toEqual(['1', '217']);
  const progress = (await stored(page, 'lc-progress')) as Record<string, { notes: string; reviewHistory: { rating: string; duration?: number }[] }>;
  expect(progress['217']!.notes).toBe('set size');
  expect(progress['217']!.reviewHistory.map((e) => [e.rating, e.duration])).toEqual([
    ['Medium', 1500],
    ['Forgot', undefined],
    ['Medium', undefined],
  ]);
});

test('a file it cannot read changes nothing and names the line', async ({ page }) => {
  await seedStorage(page, HERE);
  await page.goto(SETTINGS);
  await importCsv(page, 'slug,date,rating\ntwo-sum,2026-03-02,Easy\ntwo-sum,yesterday,Easy\n');
  await expect(section(page).getByRole('status')).toHaveText('Nothing was imported: Line 3: "yesterday" is not a date (YYYY-MM-DD).');
  await expect(section(page).getByRole('group')).toHaveCount(0);
  expect(await stored(page, 'lc-progress')).toEqual(HERE['lc-progress']);
});
