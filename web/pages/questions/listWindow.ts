// How many of the shown rows the list puts on the page. With thousands of tracked questions,
// drawing every row on each keystroke stalls typing; the list draws a first window and grows
// it while the reader nears its end. Any change of the filters starts from the first window.

/** Large enough that the whole catalogue, and then some, is in the first window. */
export const WINDOW_STEP = 200;

interface ListWindow {
  /** The filters the window was grown for. */
  filterKey: string;
  limit: number;
}

export const FIRST_WINDOW: ListWindow = { filterKey: '', limit: WINDOW_STEP };

export function windowLimit(window: ListWindow, filterKey: string): number {
  return window.filterKey === filterKey ? window.limit : WINDOW_STEP;
}

export function grownWindow(window: ListWindow, filterKey: string): ListWindow {
  return { filterKey, limit: windowLimit(window, filterKey) + WINDOW_STEP };
}
