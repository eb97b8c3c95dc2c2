import { execFileSync } from 'node:child_process';

/** Captures the whole X screen with ImageMagick's import. */
export function captureScreen(path: string): void {
  execFileSync('import', ['-window', 'root', path]);
}

/** The colour of one pixel as [r, g, b] in 0..255. */
export function pixelAt(path: string, x: number, y: number): [number, number, number] {
  const text = execFileSync('convert', [
    path,
    '-format',
    `%[fx:int(255*p{${x},${y}}.r)],%[fx:int(255*p{${x},${y}}.g)],%[fx:int(255*p{${x},${y}}.b)]`,
    'info:',
  ]).toString();
  const [r = 0, g = 0, b = 0] = text.split(',').map(Number);
  return [r, g, b];
}

/** The X windows whose title is exactly `title`, as xdotool sees them (none: an empty list). */
export function findWindows(title: string): string[] {
  try {
    return execFileSync('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`], { stdio: ['ignore', 'pipe', 'ignore'] })
      .toString()
      .trim()
      .split('\n')
      .filter(Boolean);
  } catch {
    return []; // xdotool exits 1 when nothing matches
  }
}

/** The first window titled exactly `title`. */
export function findWindow(title: string): string {
  const [id] = findWindows(title);
  if (!id) throw new Error(`no window titled ${title}`);
  return id;
}

/** Real key presses through the X server, sent to one window. Throws when the window is gone. */
export function pressKeys(id: string, ...keys: string[]): void {
  execFileSync('xdotool', ['windowfocus', '--sync', id], { stdio: 'ignore' });
  try {
    execFileSync('xdotool', ['key', '--window', id, ...keys], { stdio: 'ignore' });
  } catch {
    // A dialog closes on its last key (Return, Escape) while xdotool still talks to it.
  }
}

/** Outer size and title of an X window, read with xwininfo. */
export function windowInfo(id: string): { width: number; height: number; title: string } {
  const text = execFileSync('xwininfo', ['-id', id]).toString();
  const number = (label: string) => Number(new RegExp(`${label}:\\s+(\\d+)`).exec(text)?.[1] ?? NaN);
  return { width: number('Width'), height: number('Height'), title: /"(.*)"/.exec(text)?.[1] ?? '' };
}

/** The sizes of the icons a window offers the window manager, as "W×H". */
export function windowIconSizes(id: string): string[] {
  const text = execFileSync('xprop', ['-id', id, '_NET_WM_ICON']).toString('latin1');
  return [...text.matchAll(/Icon \((\d+) x (\d+)\)/g)].map((match) => `${match[1]}×${match[2]}`);
}

/** A real mouse click through the X server (XTEST), at a point relative to the window. */
export function clickInWindow(id: string, x: number, y: number): void {
  execFileSync('xdotool', ['mousemove', '--window', id, String(x), String(y), 'click', '1']);
}

/** Reads until `accept` likes the value or the time is up; gives back the last value read. */
export async function poll<T>(read: () => T | Promise<T>, accept: (value: T) => boolean, timeout = 10_000): Promise<T> {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await read();
    if (accept(value) || Date.now() > end) return value;
    await new Promise((done) => setTimeout(done, 100));
  }
}

/**
 * Sends keys to the first window titled `title` once it is there and can take the focus (a
 * dialog's first X window can vanish while GTK sets it up).
 */
export async function pressInWindow(title: string, ...keys: string[]): Promise<void> {
  const sent = await poll(
    () => {
      for (const id of findWindows(title)) {
        try {
          pressKeys(id, ...keys);
          return true;
        } catch {
          // not this one
        }
      }
      return false;
    },
    Boolean,
    20_000,
  );
  if (!sent) throw new Error(`no window titled ${title} took the keys`);
}

/** Types text into the window titled `title` through the X server, as a person would. */
export function typeInWindow(title: string, text: string): void {
  const id = findWindow(title);
  execFileSync('xdotool', ['windowfocus', '--sync', id], { stdio: 'ignore' });
  execFileSync('xdotool', ['type', '--delay', '20', text], { stdio: 'ignore' });
}
