import { describe, expect, it } from 'vitest';
import { failureText, sendDecision } from './tutorTurn';

describe('sending a text to the tutor', () => {
  it.each<[string, string, boolean, boolean, string, string]>([
    ['a question with a key asks', 'hint?', true, false, 'AIza-k', 'ask'],
    ['spaces around the text still ask', '  hint  ', true, false, 'AIza-k', 'ask'],
    ['white space only is ignored', ' \n\t ', true, false, 'AIza-k', 'ignore'],
    ['a pending reply blocks sending', 'hint', true, true, 'AIza-k', 'ignore'],
    ['no question shown blocks sending', 'hint', false, false, 'AIza-k', 'ignore'],
    ['no key asks for one', 'hint', true, false, '', 'needs-key'],
  ])('%s', (_name, text, shown, pending, key, decision) => {
    expect(sendDecision(text, shown, pending, key)).toBe(decision);
  });

  it('a failure reads "Error: " and its message', () => {
    expect(failureText(new TypeError('Failed to fetch'))).toBe('Error: Failed to fetch');
    expect(failureText('plain')).toBe('Error: plain');
  });
});
