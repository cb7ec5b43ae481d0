// Plan arithmetic on local calendar days, run in a zone with daylight-saving changes.
import { afterAll, describe, expect, it } from 'vitest';

const previousZone = process.env.TZ;
process.env.TZ = 'Europe/Berlin';
afterAll(() => {
  if (previousZone === undefined) delete process.env.TZ;
  else process.env.TZ = previousZone;
});

const { checkTarget, finishDay } = await import('./planPace');
const { localDay, localDayOf } = await import('./studyCalendar');

describe('finish day and pace', () => {
  it.each([
    ['nothing left: today', 0, 2, 0, '2026-03-10', '2026-03-10'],
    ['what is left fits today', 2, 2, 0, '2026-03-10', '2026-03-10'],
    ['today done, the rest tomorrow', 2, 2, 2, '2026-03-10', '2026-03-11'],
    ['75 at 2 a day from an open day', 75, 2, 0, '2026-03-10', '2026-04-16'],
    ['across the clocks going forward', 3, 1, 0, '2026-03-28', '2026-03-30'],
    ['across the clocks going back', 3, 1, 1, '2026-10-24', '2026-10-27'],
    ['across a year end', 10, 3, 0, '2026-12-30', '2027-01-02'],
  ])('%s', (_name, remaining, pace, doneToday, today, expected) => {
    expect(finishDay(remaining, pace, doneToday, today)).toBe(expected);
  });

  it.each([
    ['no target', 20, 2, null, { kind: 'none' }],
    ['met exactly on the target day', 20, 2, '2026-03-19', { kind: 'meets' }],
    ['missed by a day: the least pace that meets it', 20, 2, '2026-03-18', { kind: 'misses', pace: 3 }],
    ['a target before today', 20, 2, '2026-03-01', { kind: 'unreachable' }],
  ] as const)('target check: %s', (_name, remaining, pace, target, expected) => {
    expect(checkTarget(remaining, pace, 0, '2026-03-10', target)).toEqual(expected);
  });

  it('a solve just after local midnight on the day the clocks change is on that day', () => {
    expect(localDay(new Date(2026, 2, 29, 0, 30))).toBe('2026-03-29');
    expect(localDayOf('2026-03-28T23:30:00.000Z')).toBe('2026-03-29');
    expect(localDayOf('2026-10-24T22:30:00.000Z')).toBe('2026-10-25');
    expect(localDayOf('not a time')).toBeNull();
  });
});
