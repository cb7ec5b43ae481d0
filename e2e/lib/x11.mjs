// Looks at real X11 windows of the virtual display with xdotool.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

const run = promisify(execFile);

export async function findWindows(title) {
  try {
    const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`]);
    return stdout.split('\n').filter(Boolean);
  } catch {
    return []; // xdotool exits 1 when nothing matches
  }
}

/** Waits until the host's window titled `title` is on screen; answers its id. */
export async function waitForWindow(host, title = 'Mirevo') {
  const [id] = await host.waitFor(async () => {
    const ids = await findWindows(title);
    return ids.length > 0 && ids;
  }, 'the window');
  return id;
}

/** Closes the host's window, waits until it is gone from the screen, then ends the session. */
export async function closeHost(host, title = 'Mirevo') {
  try {
    await host.closeWindow();
    await host.waitFor(async () => (await findWindows(title)).length === 0, 'the window to close');
  } finally {
    // A host that died mid-test must not leave its driver running: the test file would never end.
    await host.close();
  }
}

export async function windowSize(id) {
  const { stdout } = await run('xdotool', ['getwindowgeometry', '--shell', id]);
  const get = (k) => Number(/^(\w+)=(\d+)$/m.exec(stdout.split('\n').find((l) => l.startsWith(k + '=')))[2]);
  return { width: get('WIDTH'), height: get('HEIGHT') };
}

/** Darkest and brightest grey level (0 to 1) of a rectangle of the window, as drawn on screen. */
export async function greyRange(id, { x, y, width, height }) {
  const { stdout } = await run('import', [
    '-window', id, '-crop', `${width}x${height}+${x}+${y}`, '+repage', '-colorspace', 'Gray',
    '-format', '%[fx:minima] %[fx:maxima]', 'info:',
  ]);
  const [min, max] = stdout.trim().split(/\s+/).map(Number);
  return { min, max };
}
