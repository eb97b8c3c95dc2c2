import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { screenshotDir } from '../support/browser';
import { hostBinary, requireDisplay } from '../support/host';
import { captureScreen, clickInWindow, findWindow, findWindows, poll } from '../support/screen';
import { startHostSession, type HostSession } from '../support/webdriver.mjs';

const work = mkdtempSync(join(tmpdir(), 'ostrel-reference-'));

describe('the reference pages in the desktop host', () => {
  let host: HostSession;
  const invoke = (op: string, args: unknown = {}) => host.run(`return await window.__OSTREL_BRIDGE__.invoke(args[0], args[1])`, op, args);

  beforeAll(async () => {
    requireDisplay();
    host = await startHostSession({
      binary: hostBinary,
      env: { XDG_DATA_HOME: join(work, 'data'), XDG_CONFIG_HOME: join(work, 'config'), XDG_CACHE_HOME: join(work, 'cache') },
    });
    await host.navigate('ostrel://app/index.html');
    await host.run(`while (!document.querySelector('#app')?.children.length) await new Promise(r => setTimeout(r, 50));`);
  });

  afterAll(async () => {
    await host?.close();
    rmSync(work, { recursive: true, force: true, maxRetries: 5 });
  });

  /** Covers the editor with an element that opens `file` the given way, and clicks it from the X server. */
  async function clickOpener(file: string, how: 'link' | 'script') {
    await host.run(
      `document.querySelector('#opener')?.remove();
      const opener = document.createElement(args[1] === 'link' ? 'a' : 'button');
      if (args[1] === 'link') Object.assign(opener, { href: args[0], target: '_blank', rel: 'noopener' });
      else opener.onclick = () => window.open(args[0], '_blank', 'noopener');
      opener.id = 'opener'; opener.textContent = args[0];
      opener.style.cssText = 'position:fixed;inset:0;z-index:99999;background:#fff';
      document.body.append(opener);
      await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)));`,
      file,
      how,
    );
    // There is no window manager under Xvfb: raise the editor over the reader windows by hand.
    const editorWindow = findWindow('Project Ostrel');
    execFileSync('xdotool', ['windowraise', editorWindow]);
    clickInWindow(editorWindow, 600, 400);
  }

  // A link with a target (the hub) and window.open (the Help menu) reach the host differently.
  it('opens each page in one reader window of its own, from a link and from a script', async () => {
    const cases = [
      { file: 'scene-reference.html', how: 'link', title: 'Scene Scripting Reference', label: 'reference-scene' },
      { file: 'revealer-reference.html', how: 'script', title: 'Story Markup Reference', label: 'reference-markup' },
    ] as const;
    for (const { file, how, title } of cases) {
      await clickOpener(file, how);
      expect(
        await poll(
          () => findWindows(title).length,
          (n) => n === 1,
        ),
      ).toBe(1);
      // A second request raises the open window instead of adding one.
      await clickOpener(file, how);
      await new Promise((resolve) => setTimeout(resolve, 1000));
      expect(findWindows(title)).toHaveLength(1);
    }
    expect(((await invoke('list_windows')) as string[]).sort()).toEqual(['main', ...cases.map((c) => c.label)].sort());
    // The editor stays where it was, with its bridge.
    expect(await host.run(`document.querySelector('#opener').remove(); return location.href`)).toBe('ostrel://app/index.html');

    mkdirSync(screenshotDir, { recursive: true });
    await new Promise((resolve) => setTimeout(resolve, 1000));
    captureScreen(`${screenshotDir}/desktop-reference-pages.png`);
    for (const { label } of cases) await invoke('close_window', { label });
    expect(await invoke('list_windows')).toEqual(['main']);
  }, 60_000);

  it('opens them from the native Help menu', async () => {
    const editorWindow = findWindow('Project Ostrel');
    // The menu bar's layout under Xvfb: "Help" at x 283, its items 35 px apart from y 45.
    const items = [
      { y: 45, title: 'Scene Scripting Reference', label: 'reference-scene' },
      { y: 80, title: 'Story Markup Reference', label: 'reference-markup' },
    ];
    for (const { y, title, label } of items) {
      execFileSync('xdotool', ['windowraise', editorWindow]);
      clickInWindow(editorWindow, 283, 12);
      await new Promise((resolve) => setTimeout(resolve, 700));
      clickInWindow(editorWindow, 300, y);
      expect(
        await poll(
          () => findWindows(title).length,
          (n) => n === 1,
        ),
      ).toBe(1);
      await invoke('close_window', { label });
    }
  }, 60_000);
});
