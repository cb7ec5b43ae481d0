// The tic-tac-toe page's own script, run on the shipped document: rules, win-line order,
// draws and scores. Each case plays cells in order (a number) or presses New Game ('new').
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Window } from 'happy-dom';
import { afterEach, describe, expect, test } from 'vitest';

const html = readFileSync(join(dirname(fileURLToPath(import.meta.url)), '../public/tictactoe.html'), 'utf8');
const CAT = '🐱';
const DOG = '🐶';

let window: Window | undefined;

afterEach(async () => {
  await window?.happyDOM.close();
  window = undefined;
});

interface Seen {
  status: string;
  statusMark: string | null;
  board: string[];
  winning: number[];
  scores: [string, string, string];
}

async function play(moves: Array<number | 'new'>): Promise<Seen> {
  window = new Window({
    url: 'http://127.0.0.1/tictactoe.html',
    settings: { enableJavaScriptEvaluation: true, suppressInsecureJavaScriptEnvironmentWarning: true },
  });
  const doc = window.document;
  doc.write(html);
  await window.happyDOM.waitUntilComplete();
  const cells = [...doc.querySelectorAll('.cell')];
  for (const move of moves) {
    const target = move === 'new' ? doc.getElementById('new-game') : cells[move];
    target?.dispatchEvent(new window.MouseEvent('click', { bubbles: true }));
  }
  const text = (id: string) => doc.getElementById(id)?.textContent ?? '';
  return {
    status: text('status'),
    statusMark: doc.querySelector('#status .mark')?.textContent ?? null,
    board: cells.map((cell) => cell.textContent ?? ''),
    winning: cells.flatMap((cell, i) => (cell.classList.contains('win') ? [i] : [])),
    scores: [text('score-cat'), text('score-draws'), text('score-dog')],
  };
}

describe('tic-tac-toe', () => {
  test.each([
    { name: 'the cat opens', moves: [], status: `${CAT}'s turn`, scores: ['0', '0', '0'], winning: [] },
    { name: 'turns alternate', moves: [4], status: `${DOG}'s turn`, scores: ['0', '0', '0'], winning: [] },
    { name: 'a taken cell changes nothing', moves: [4, 4], status: `${DOG}'s turn`, scores: ['0', '0', '0'], winning: [] },
    { name: 'the cat wins the top row', moves: [0, 3, 1, 4, 2], status: `${CAT} wins!`, scores: ['1', '0', '0'], winning: [0, 1, 2] },
    { name: 'the dog wins a diagonal', moves: [0, 2, 1, 4, 8, 6], status: `${DOG} wins!`, scores: ['0', '0', '1'], winning: [2, 4, 6] },
    { name: 'clicks after a win change nothing', moves: [0, 3, 1, 4, 2, 5, 8], status: `${CAT} wins!`, scores: ['1', '0', '0'], winning: [0, 1, 2] },
    // Cat holds 1, 2, 4, 8 and takes 0: rows (0,1,2) and diagonal (0,4,8) both complete.
    { name: 'two lines at once show the first in order', moves: [1, 3, 2, 5, 4, 7, 8, 6, 0], status: `${CAT} wins!`, scores: ['1', '0', '0'], winning: [0, 1, 2] },
    { name: 'a full board without a line is a draw', moves: [0, 1, 2, 4, 3, 5, 7, 6, 8], status: "It's a draw!", scores: ['0', '1', '0'], winning: [] },
    { name: 'a ninth move that makes a line is a win', moves: [0, 1, 2, 4, 3, 5, 7, 8, 6], status: `${CAT} wins!`, scores: ['1', '0', '0'], winning: [0, 3, 6] },
    { name: 'New Game mid-game counts nothing', moves: [0, 4, 'new'], status: `${CAT}'s turn`, scores: ['0', '0', '0'], winning: [] },
    { name: 'the cat opens after the dog wins, scores kept', moves: [0, 2, 1, 4, 8, 6, 'new'], status: `${CAT}'s turn`, scores: ['0', '0', '1'], winning: [] },
  ] as const)('$name', async ({ moves, status, scores, winning }) => {
    const seen = await play([...moves]);
    expect(seen.status).toBe(status);
    expect(seen.scores).toEqual(scores);
    expect(seen.winning).toEqual(winning);
  });

  test('the draw text carries no accented mark; turn and win texts do', async () => {
    expect((await play([0, 1, 2, 4, 3, 5, 7, 6, 8])).statusMark).toBeNull();
    expect((await play([0])).statusMark).toBe(DOG);
    expect((await play([0, 3, 1, 4, 2])).statusMark).toBe(CAT);
  });

  test('New Game empties the board and keeps the counts across games', async () => {
    const seen = await play([0, 3, 1, 4, 2, 'new', 0, 1, 2, 4, 3, 5, 7, 6, 8, 'new', 4]);
    expect(seen.board).toEqual(['', '', '', '', CAT, '', '', '', '']);
    expect(seen.scores).toEqual(['1', '1', '0']);
  });
});
