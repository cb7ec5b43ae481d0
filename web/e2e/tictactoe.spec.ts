// The stand-alone tic-tac-toe page, played in the browser: a win, a draw and New Game.
import { expect, test, type Page } from '@playwright/test';

const CAT = '🐱';
const DOG = '🐶';

async function play(page: Page, cells: number[]): Promise<void> {
  for (const cell of cells) await page.locator(`.cell[data-cell="${cell}"]`).click();
}

test('a win, a draw and a reset, with the scores kept', async ({ page }) => {
  await page.goto('/tictactoe.html');
  await expect(page).toHaveTitle('Tic Tac Toe');
  await expect(page.locator('h1')).toHaveText('TIC TAC TOE');
  const status = page.locator('#status');
  const scores = page.locator('.score-count');
  await expect(status).toHaveText(`${CAT}'s turn`);

  // The dog takes the middle column.
  await play(page, [0, 1, 3, 4, 8, 7]);
  await expect(status).toHaveText(`${DOG} wins!`);
  await expect(page.locator('.cell.win')).toHaveCount(3);
  await expect(page.locator('.cell.win')).toHaveText([DOG, DOG, DOG]);
  await expect(scores).toHaveText(['0', '0', '1']);
  await expect(page.locator('.cell[data-cell="1"]')).toHaveCSS('background-color', 'rgb(15, 52, 96)');
  await expect(page.locator('.cell[data-cell="0"]')).toHaveCSS('color', 'rgb(233, 69, 96)');
  await expect(page.locator('.cell[data-cell="1"]')).toHaveCSS('color', 'rgb(76, 201, 240)');
  // The game is over: a click on an empty cell changes nothing.
  await play(page, [2]);
  await expect(page.locator('.cell[data-cell="2"]')).toHaveText('');

  await page.getByRole('button', { name: 'New Game' }).click();
  await expect(status).toHaveText(`${CAT}'s turn`);
  await expect(page.locator('.cell.taken')).toHaveCount(0);
  await expect(page.locator('.cell.win')).toHaveCount(0);

  await play(page, [0, 1, 2, 4, 3, 5, 7, 6, 8]);
  await expect(status).toHaveText("It's a draw!");
  await expect(scores).toHaveText(['0', '1', '1']);

  await page.getByRole('button', { name: 'New Game' }).click();
  await play(page, [4]);
  await expect(status).toHaveText(`${DOG}'s turn`);
  await expect(page.locator('#status .mark')).toHaveCSS('color', 'rgb(233, 69, 96)');
  await expect(scores).toHaveText(['0', '1', '1']);

  await page.reload();
  await expect(scores).toHaveText(['0', '0', '0']);
});

test('cells take no keyboard focus; the back link leads to the showcase', async ({ page }) => {
  await page.goto('/tictactoe.html');
  const focusable = await page.locator('.cell').evaluateAll((cells) => cells.filter((c) => (c as HTMLElement).tabIndex >= 0).length);
  expect(focusable).toBe(0);
  await page.getByRole('link', { name: '← Back' }).click();
  await expect(page).toHaveURL(/\/leetcode\/$/);
  await expect(page.locator('main h1')).toHaveText('Mirevo');
});
