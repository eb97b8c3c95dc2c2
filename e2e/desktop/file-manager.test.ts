import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { hostBinary, requireDisplay } from '../support/host';
import { poll, pressInWindow, typeInWindow } from '../support/screen';
import { screenshotDir } from '../support/browser';
import { startHostSession, type HostSession } from '../support/webdriver.mjs';

// The file manager in the real desktop window, on a project in an ordinary folder.
const work = mkdtempSync(join(tmpdir(), 'ostrel-desktop-files-'));
const parent = join(work, 'Games');
const project = join(parent, 'Harbour Files');

describe('the file manager in the desktop window', () => {
  let host: HostSession;

  beforeAll(async () => {
    requireDisplay();
    mkdirSync(parent);
    mkdirSync(screenshotDir, { recursive: true });
    const config = join(work, 'config');
    mkdirSync(config, { recursive: true });
    host = await startHostSession({
      binary: hostBinary,
      env: { XDG_CONFIG_HOME: config, XDG_DATA_HOME: join(work, 'data'), XDG_CACHE_HOME: join(work, 'cache') },
    });
    await host.navigate('ostrel://app/index.html');
    await until(`return !!document.querySelector('.hub')`);
  });

  afterAll(async () => {
    await host?.close();
    rmSync(work, { recursive: true, force: true, maxRetries: 10, retryDelay: 300 });
  });

  async function until(body: string, ...args: unknown[]): Promise<void> {
    const done = await poll(() => host.run<boolean>(body, ...args), Boolean, 30_000);
    if (!done) throw new Error(`the page never answered ${body}`);
  }

  const entrySelector = (name: string) => `.fm-area [role=option][aria-label="${name}"]`;
  const doubleClick = (name: string) =>
    until(
      `const item = document.querySelector(args[0]);
       item?.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
       return !!item;`,
      entrySelector(name),
    );

  it('lists the project, registers a picture copied in from outside and opens it in its window', async () => {
    await until(`
      const card = [...document.querySelectorAll('button')].find((b) => (b.textContent ?? '').includes('Basic Template'));
      card?.click();
      return !!card;`);
    await until(`
      const field = document.querySelector('.new-project input[type=text]');
      if (!field) return false;
      field.value = 'Harbour Files';
      field.dispatchEvent(new Event('input'));
      return true;`);
    await until(`
      const create = [...document.querySelectorAll('.new-project button')].find((b) => b.textContent.trim() === 'Create Project');
      create?.click();
      return !!create;`);
    await pressInWindow('Choose a folder', 'ctrl+l');
    typeInWindow('Choose a folder', `${parent}/`);
    await pressInWindow('Choose a folder', 'Return');
    await until(`return !!document.querySelector(args[0])`, entrySelector('images'));

    // A file put into the project folder by another program.
    copyFileSync('public/icon_32.png', join(project, 'assets', 'images', 'harbour.png'));
    await doubleClick('images');
    await until(`return !!document.querySelector(args[0] + ' img')`, entrySelector('harbour.png'));
    await poll(() => readFileSync(join(project, 'file-metas.json'), 'utf8').includes('assets/images/harbour.png'), Boolean, 10_000);

    await doubleClick('harbour.png');
    await until(
      `return [...document.querySelectorAll('[role=dialog]')].some((d) => (d.getAttribute('aria-label') ?? d.textContent ?? '').includes('Image - harbour'))`,
    );
    const shown = await host.run<{ width: number; height: number }>(`
      const window = [...document.querySelectorAll('[role=dialog]')].find((d) => d.getAttribute('aria-label') === 'Image - harbour');
      const rect = window.getBoundingClientRect();
      return { width: rect.width, height: rect.height };`);
    expect(shown).toEqual({ width: 600, height: expect.any(Number) });
    // The web view's own picture (two frames on, so the window is painted).
    await host.run(`await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))`);
    writeFileSync(`${screenshotDir}/desktop-file-manager.png`, await host.screenshot());
    expect(await host.run(`return document.querySelectorAll('.fm-area [role=option]').length`)).toBeGreaterThan(1);
  });
});
