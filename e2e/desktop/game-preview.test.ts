import { execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { screenshotDir } from '../support/browser';
import { hostBinary, requireDisplay } from '../support/host';
import { captureScreen, findWindows, pixelAt, windowInfo } from '../support/screen';
import { startHostSession, type HostSession } from '../support/webdriver.mjs';

// The host with its own temporary folder (where the project and the preview folder live) and a
// fresh web data folder, driven through WebDriver; the preview windows are real X windows.
const work = mkdtempSync(join(tmpdir(), 'ostrel-desktop-preview-'));
const temp = join(work, 'tmp');
const project = join(temp, 'Harbour Preview');
const sceneFile = join(project, 'assets', 'scenes', 'Title.oxsc');

/** The TCP ports the process listens on at 127.0.0.1. */
function listeningPorts(pid: number): number[] {
  return execFileSync('ss', ['-ltnpH'])
    .toString()
    .split('\n')
    .filter((line) => line.includes(`pid=${pid},`))
    .map((line) => Number(/127\.0\.0\.1:(\d+)/.exec(line)?.[1] ?? 0))
    .filter((port) => port > 0);
}

function refusesConnections(port: number): Promise<boolean> {
  return new Promise((done) => {
    const socket = connect(port, '127.0.0.1');
    socket.once('connect', () => (socket.destroy(), done(false)));
    socket.once('error', () => done(true));
  });
}

async function poll<T>(read: () => T | Promise<T>, accept: (value: T) => boolean, timeout = 60_000): Promise<T> {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await read();
    if (accept(value) || Date.now() > end) return value;
    await new Promise((done) => setTimeout(done, 200));
  }
}

function setTitleText(text: string) {
  const scene = JSON.parse(readFileSync(sceneFile, 'utf8'));
  scene.root.children[0].props.content = text;
  writeFileSync(sceneFile, JSON.stringify(scene, null, 2));
}

describe('playing a project in the desktop editor', () => {
  let host: HostSession;
  let hostPid: number;
  // The host listens on a few ports of its own (automation); the preview server's is the extra one.
  let ownPorts: number[];
  const previewPorts = () => listeningPorts(hostPid).filter((port) => !ownPorts.includes(port));

  beforeAll(async () => {
    requireDisplay();
    mkdirSync(temp);
    cpSync('e2e/fixtures/preview', project, { recursive: true });
    host = await startHostSession({
      binary: hostBinary,
      env: { TMPDIR: temp, XDG_DATA_HOME: join(work, 'data'), XDG_CACHE_HOME: join(work, 'cache') },
    });
    hostPid = Number(
      execFileSync('pgrep', ['-P', String(host.driverPid)])
        .toString()
        .trim()
        .split('\n')[0],
    );
    // The editor reopens the last desktop project at start-up.
    await host.navigate('ostrel://app/index.html');
    await host.run(`localStorage.setItem('desktopLastProject', args[0]);`, project);
    await host.navigate('ostrel://app/index.html');
    await host.run(`while (!document.querySelector('[aria-label="Play in editor"]')) await new Promise(r => setTimeout(r, 50));`);
    ownPorts = listeningPorts(hostPid);
  }, 120_000);

  afterAll(async () => {
    await host?.close();
    rmSync(work, { recursive: true, force: true, maxRetries: 5 });
  });

  /** Presses Play and waits until the build is shown; returns the preview server's port. */
  async function playAndWait(previousPort: number | null): Promise<number> {
    await host.run(`document.querySelector('[aria-label="Play in editor"]').click();`);
    const ports = await poll(previewPorts, (list) => list.length === 1 && list[0] !== previousPort);
    expect(ports).toHaveLength(1);
    const failure = await host.run<string | null>(`return document.querySelector('[role="dialog"] h2')?.textContent ?? null;`);
    expect(failure).toBeNull();
    return ports[0]!;
  }

  it('plays twice: one preview window, on a new port, showing the new build', async () => {
    const first = await playAndWait(null);
    const gameWindow = await poll(
      () => findWindows('Harbour Preview'),
      (ids) => ids.length === 1,
    );
    expect(gameWindow).toHaveLength(1);
    const page = await (await fetch(`http://127.0.0.1:${first}/`)).text();
    expect(page).toContain('<html');
    expect(await (await fetch(`http://127.0.0.1:${first}/assets/scenes/title.js`)).text()).toContain('Harbour at dawn');

    setTitleText('Harbour at dusk');
    const second = await playAndWait(first);
    expect(second).not.toBe(first);
    expect(await refusesConnections(first)).toBe(true);
    expect(await (await fetch(`http://127.0.0.1:${second}/assets/scenes/title.js`)).text()).toContain('Harbour at dusk');

    // The old window was closed and one new window opened at the game's size.
    const windows = await poll(
      () => findWindows('Harbour Preview'),
      (ids) => ids.length === 1 && ids[0] !== gameWindow[0],
    );
    expect(windows).toHaveLength(1);
    expect(windowInfo(windows[0]!)).toMatchObject({ width: 800, height: 450, title: 'Harbour Preview' });
    // The host serves the preview folder inside its own folder in the temporary folder.
    const own = readdirSync(temp).filter((name) => /^ostrel-\w{6}$/.test(name));
    expect(own).toHaveLength(1);
    expect(readFileSync(join(temp, own[0]!, 'ostrel-preview', 'assets', 'scenes', 'title.js'), 'utf8')).toContain('Harbour at dusk');

    // The window shows the game: the start scene's background, once the boot fade is over.
    mkdirSync(screenshotDir, { recursive: true });
    const shot = `${screenshotDir}/desktop-game-preview.png`;
    const sceneColour = await poll(
      () => (captureScreen(shot), pixelAt(shot, 400, 300)),
      (rgb) => rgb.join() === '32,58,85',
    );
    expect(sceneColour).toEqual([32, 58, 85]);
  }, 180_000);
});
