import { cpSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { screenshotDir } from '../support/browser';
import { hostBinary, requireDisplay } from '../support/host';
import { captureScreen, findWindow, findWindows, pixelAt, poll } from '../support/screen';
import { startHostSession, type HostSession } from '../support/webdriver.mjs';

// What GTK draws around the page in the desktop window, and how the page's own windows fit it.
// Under Xvfb there is no window manager: every window opens at the screen's top left corner.
const work = mkdtempSync(join(tmpdir(), 'ostrel-desktop-look-'));
const temp = join(work, 'tmp');
const project = join(temp, 'Harbour Look');
// The game's title, and the preview window's, is the project's name.
const gameTitle = 'Harbour Preview';
const brightness = ([r, g, b]: number[]) => (r! + g! + b!) / 3;

describe('the desktop window around the page', () => {
  let host: HostSession;

  async function until(body: string, ...args: unknown[]): Promise<void> {
    const done = await poll(() => host.run<boolean>(body, ...args), Boolean, 60_000);
    if (!done) throw new Error(`the page never answered ${body}`);
  }

  /** Loads the editor with `theme` stored, on the project of this test. */
  async function openEditor(theme: 'dark' | 'light'): Promise<void> {
    await host.navigate('ostrel://app/index.html');
    await host.run(
      `localStorage.setItem('desktopLastProject', args[0]); localStorage.setItem('app_settings_theme', JSON.stringify(args[1]));`,
      project,
      theme,
    );
    await host.navigate('ostrel://app/index.html');
    await until(`return !!document.querySelector('[aria-label="Play in editor"]');`);
  }

  /** A point of the menu bar right of its items, where only its background shows. */
  function menuBarColour(name: string): number[] {
    findWindow('Project Ostrel');
    const shot = `${screenshotDir}/desktop-menubar-${name}.png`;
    captureScreen(shot);
    return pixelAt(shot, 900, 8);
  }

  beforeAll(async () => {
    requireDisplay();
    mkdirSync(temp);
    mkdirSync(screenshotDir, { recursive: true });
    cpSync('e2e/fixtures/preview', project, { recursive: true });
    host = await startHostSession({
      binary: hostBinary,
      env: { TMPDIR: temp, XDG_DATA_HOME: join(work, 'data'), XDG_CACHE_HOME: join(work, 'cache') },
    });
  }, 120_000);

  afterAll(async () => {
    await host?.close();
    rmSync(work, { recursive: true, force: true, maxRetries: 5 });
  });

  it("gives the menu bar the editor's theme: dark by default, light when the editor is light", async () => {
    await openEditor('light');
    const light = await poll(
      () => menuBarColour('light'),
      (rgb) => brightness(rgb) > 180,
      20_000,
    );
    expect(brightness(light)).toBeGreaterThan(180);
    await openEditor('dark');
    const dark = await poll(
      () => menuBarColour('dark'),
      (rgb) => brightness(rgb) < 90,
      20_000,
    );
    expect(brightness(dark)).toBeLessThan(90);
  }, 120_000);

  it('keeps the Build button in view in the Build window at the default window size', async () => {
    await until(`document.querySelector('[aria-label="Main menu"]').click(); return true;`);
    await until(`
      const item = [...document.querySelectorAll('[role=menuitem]')].find((element) => element.textContent.trim() === 'Build');
      item?.click();
      return !!item;`);
    await until(`return !!document.querySelector('[role=dialog][aria-label="Build"]');`);
    // Dev mode adds a hint line, the tallest the controls get before a build.
    await until(`
      const dev = [...document.querySelectorAll('[role=dialog][aria-label="Build"] button')].find((b) => b.textContent.trim() === 'Dev');
      dev?.click();
      return !!dev;`);
    // The button is really there to click: the point at its centre hits it, not a scrolled-off part.
    const reachable = await host.run<boolean>(`
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      const button = [...document.querySelectorAll('[role=dialog][aria-label="Build"] button')].find((b) => b.textContent.includes('Build Project'));
      const box = button.getBoundingClientRect();
      return button.contains(document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2));`);
    await writeFile(`${screenshotDir}/desktop-build-window.png`, await host.screenshot());
    expect(reachable).toBe(true);
  }, 120_000);

  it("shows the game's stage colour in the preview window until the game paints, never black", async () => {
    await openEditor('dark');
    await host.run(`document.querySelector('[aria-label="Play in editor"]').click();`);
    const shown = await poll(
      () => findWindows(gameTitle),
      (ids) => ids.length === 1,
      60_000,
    );
    expect(shown).toHaveLength(1);
    // Everything the window shows until the start scene's colour, the stage colour #102030 first.
    const seen: string[] = [];
    const shot = `${screenshotDir}/desktop-preview-loading.png`;
    await poll(
      () => {
        captureScreen(shot);
        const rgb = pixelAt(shot, 20, 430).join();
        if (seen.at(-1) !== rgb) seen.push(rgb);
        return rgb;
      },
      (rgb) => rgb === '32,58,85',
      60_000,
    );
    // The game's own fade from black may follow; the window's first frame is the stage colour.
    expect(seen[0]).toBe('16,32,48');
    expect(seen.at(-1)).toBe('32,58,85');
  }, 120_000);
});
