// The review choices in the settings record: optional members with defaults, stored beside the
// key without disturbing it.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DEFAULT_REVIEW_CHOICES, getReviewSettings, getSettings, reviewChoicesOf, saveReviewSettings, saveSettings } from './index';

const stored = (): unknown => JSON.parse(localStorage.getItem('lc-settings') ?? 'null');

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe('reading the review choices', () => {
  it.each([
    ['nothing stored', undefined, DEFAULT_REVIEW_CHOICES],
    ['a record from before the choices', { geminiApiKey: '' }, DEFAULT_REVIEW_CHOICES],
    ['stored choices', { scheduler: 'fsrs', desiredRetention: 0.85, interviewMode: true }, { scheduler: 'fsrs', desiredRetention: 0.85, interviewMode: true }],
    ['an unknown scheduler and a text retention', { scheduler: 'sm2', desiredRetention: '0.8', interviewMode: 'yes' }, DEFAULT_REVIEW_CHOICES],
    ['a retention above the range', { desiredRetention: 0.99 }, { ...DEFAULT_REVIEW_CHOICES, desiredRetention: 0.97 }],
    ['a retention below the range', { desiredRetention: 0.2 }, { ...DEFAULT_REVIEW_CHOICES, desiredRetention: 0.7 }],
    ['a retention that is no number', { desiredRetention: null }, DEFAULT_REVIEW_CHOICES],
  ])('%s', async (_name, record, expected) => {
    expect(reviewChoicesOf(record)).toEqual(expected);
    if (record !== undefined) localStorage.setItem('lc-settings', JSON.stringify(record));
    await expect(getReviewSettings()).resolves.toEqual(expected);
  });
});

describe('saving the review choices', () => {
  it('changes only the members given and keeps the key and unknown members', async () => {
    localStorage.setItem('lc-settings', JSON.stringify({ geminiApiKey: 'AIzaKey', motion: 'reduced' }));
    await saveReviewSettings({ scheduler: 'fsrs' });
    await saveReviewSettings({ desiredRetention: 0.93 });
    expect(stored()).toEqual({ geminiApiKey: 'AIzaKey', motion: 'reduced', scheduler: 'fsrs', desiredRetention: 0.93 });
    await expect(getSettings()).resolves.toMatchObject({ geminiApiKey: 'AIzaKey' });
  });

  it('saving the key keeps the review choices', async () => {
    await saveReviewSettings({ scheduler: 'fsrs', interviewMode: true });
    await saveSettings({ geminiApiKey: 'new' });
    expect(stored()).toEqual({ geminiApiKey: 'new', scheduler: 'fsrs', interviewMode: true });
  });

  it.each([
    [{ scheduler: 'sm2' }, 'Unknown scheduler "sm2": choose "fixed" or "fsrs".'],
    [{ desiredRetention: 0.98 }, 'Desired retention must be a number from 0.70 to 0.97.'],
    [{ desiredRetention: Number.NaN }, 'Desired retention must be a number from 0.70 to 0.97.'],
    [{ interviewMode: 1 }, 'Interview mode must be on or off.'],
  ])('refuses %j with a clear reason and writes nothing', async (changes, message) => {
    localStorage.setItem('lc-settings', JSON.stringify({ geminiApiKey: '', scheduler: 'fsrs' }));
    const before = localStorage.getItem('lc-settings');
    await expect(saveReviewSettings(changes as never)).rejects.toThrow(message);
    expect(localStorage.getItem('lc-settings')).toBe(before);
  });
});
