// Page helpers for host end-to-end tests: find by visible text, read texts, wait on them.
export const byText = (selector, text) =>
  `[...document.querySelectorAll(${JSON.stringify(selector)})].find((el) => el.textContent.trim() === ${JSON.stringify(text)})`;

// Clicks the first element matching `selector` whose trimmed text is `text`.
export async function clickText(host, selector, text, ms = 20000) {
  await host.waitFor(() => host.execute(`return !!(${byText(selector, text)});`), `${selector} "${text}"`, ms);
  await host.execute(`(${byText(selector, text)}).click();`);
}

export async function waitForText(host, text, ms = 10000) {
  await host.waitFor(
    () => host.execute(`return document.body.innerText.includes(${JSON.stringify(text)});`),
    `the text "${text}"`,
    ms,
  );
}

// Waits until the page has taken over the first paint and marked itself ready.
export async function waitForReady(host, what = 'the page') {
  await host.waitFor(() => host.execute('return document.documentElement.dataset.ready === "true";'), what);
}

// Moves inside the document, as a link click would.
export async function goTo(host, path) {
  await waitForReady(host, 'the page to take over');
  await host.execute(`
    const a = document.createElement('a');
    a.href = ${JSON.stringify(path)};
    document.body.appendChild(a);
    a.click();
    a.remove();`);
  await host.waitFor(async () => (await host.url()).endsWith(path), `the route ${path}`);
  await waitForReady(host, 'the new page');
}

// Reloads the page and waits for the new document: a mark set on the old window is gone from
// the new one, so the old document can never pass for the reloaded one.
export async function reload(host) {
  const mark = `reload-${Date.now()}-${Math.random()}`;
  await host.execute(`window.__reloadMark = ${JSON.stringify(mark)}; setTimeout(() => location.reload(), 0);`);
  await host.waitFor(
    () => host.execute(`return window.__reloadMark !== ${JSON.stringify(mark)} && document.readyState === 'complete';`),
    'the reloaded page',
  );
}
