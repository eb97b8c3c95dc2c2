import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { screenshotDir } from '../support/browser';
import { captureScreen, findWindows, pixelAt, pressKeys, windowInfo } from '../support/screen';

// The player as a player gets it: the template built for standalone-linux by the command line
// (which packages build/host/OstrelPlayer), unzipped with the system's unzip, started from there.
const playerBinary = resolve(process.env.OSTREL_HOST_BUILD ?? 'build/host', 'OstrelPlayer');
const work = mkdtempSync(join(tmpdir(), 'ostrel-linux-player-'));
const archive = join(work, 'Basic Template.zip');
// The template's first scene (its splash screen taken out) is the main menu, whose moon sits here
// in this colour: no blank or half-loaded page shows it.
const moon = { x: 1000, y: 140, rgb: [243, 228, 199] };
const isMoon = (rgb: number[]) => rgb.every((value, i) => Math.abs(value - moon.rgb[i]!) <= 12);

interface Run {
  child: ChildProcess;
  stderr: () => string;
  exited: Promise<number | null>;
}

function start(folder: string): Run {
  const child = spawn(join(folder, 'OstrelPlayer'), [], { cwd: work, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr!.on('data', (chunk) => (stderr += chunk));
  return { child, stderr: () => stderr, exited: new Promise((done) => child.once('exit', done)) };
}

let running: Run | null = null;

/** A fresh copy of the unpacked game, changed by `edit`. */
function unpacked(name: string, edit: (folder: string) => void = () => {}): string {
  const folder = join(work, name);
  mkdirSync(folder);
  const unzip = spawnSync('unzip', ['-q', archive, '-d', folder], { encoding: 'utf8' });
  expect(unzip.status, unzip.stderr).toBe(0);
  edit(folder);
  return folder;
}

async function poll<T>(read: () => T, accept: (value: T) => boolean, timeout = 90_000): Promise<T> {
  const end = Date.now() + timeout;
  for (;;) {
    const value = read();
    if (accept(value) || Date.now() > end) return value;
    await new Promise((done) => setTimeout(done, 50));
  }
}

describe('the Linux player of a standalone build', () => {
  beforeAll(() => {
    if (!process.env.DISPLAY) throw new Error('desktop tests run under xvfb-run (no DISPLAY set)');
    if (!existsSync(playerBinary)) throw new Error(`${playerBinary} is missing: run make host first`);
    mkdirSync(screenshotDir, { recursive: true });
    const project = join(work, 'Basic Template');
    cpSync('templates/basic_template', project, { recursive: true });
    const settings = JSON.parse(readFileSync(join(project, 'project.json'), 'utf8'));
    writeFileSync(join(project, 'project.json'), JSON.stringify({ ...settings, 'build.splashScreens': [] }, null, 2));
    const build = spawnSync('node', ['scripts/ostrel.mjs', 'build', project, '--target', 'standalone-linux', '--out', archive], {
      encoding: 'utf8',
    });
    expect(build.status, build.stdout + build.stderr).toBe(0);
  }, 180_000);

  afterEach(async () => {
    if (running && running.child.exitCode === null) running.child.kill('SIGTERM');
    await running?.exited;
    running = null;
  });
  afterAll(() => rmSync(work, { recursive: true, force: true }));

  it('unzips to the player (mode 755), its config, its notes and the game, and shows the first scene', async () => {
    const folder = unpacked('game');
    expect(spawnSync('ls', ['-A', folder], { encoding: 'utf8' }).stdout.split('\n').filter(Boolean)).toEqual([
      'OstrelPlayer',
      'README.txt',
      'game',
      'shell.config.json',
    ]);
    expect(statSync(join(folder, 'OstrelPlayer')).mode & 0o777).toBe(0o755);
    expect(existsSync(join(folder, 'game', 'index.html'))).toBe(true);

    const started = Date.now();
    running = start(folder);
    const shot = join(screenshotDir, 'linux-player.png');
    // The window is at the screen's origin (Xvfb has no window manager).
    const colour = await poll(
      () => (captureScreen(shot), pixelAt(shot, moon.x, moon.y)),
      isMoon,
      // The web process may start slowly with software GL on a loaded machine.
      180_000,
    );
    const firstFrame = Date.now() - started;
    expect(isMoon(colour), `${colour} at the moon; ${running.stderr()}`).toBe(true);
    // Reported, never asserted: the machine is shared.
    console.log(`first scene on screen ${firstFrame} ms after start (as seen by back-to-back screenshots)`);
    const [window] = findWindows('Basic Template');
    expect(window).toBeDefined();
    expect(windowInfo(window!)).toMatchObject({ width: 1280, height: 720 });
    expect(running.child.exitCode).toBeNull();
  }, 240_000);

  it('without a config of the expected shape opens a 1024×768 window titled "Game"', async () => {
    const folder = unpacked('broken-config', (dir) => writeFileSync(join(dir, 'shell.config.json'), '{"title": "Half", "width": 800'));
    running = start(folder);
    const [window] = await poll(
      () => findWindows('Game'),
      (found) => found.length > 0,
    );
    expect(window, running.stderr()).toBeDefined();
    expect(windowInfo(window!)).toEqual({ width: 1024, height: 768, title: 'Game' });
  }, 120_000);

  it('answers its own page only with exit, fullscreen and https links: no file operations', async () => {
    // A game page that reports through its exit status: 7 when every answer is the expected one,
    // 10 + the index of the first that is not.
    const page = `<!doctype html><script>
      (async () => {
        const bridge = window.__OSTREL_BRIDGE__;
        const refused = (operation, args) => bridge.invoke(operation, args).then(() => false, () => true);
        const checks = [
          await refused('read_file', { path: '/etc/hostname' }),
          await refused('write_file', { path: '/tmp/ostrel-player-was-here', bytes: [1] }),
          await refused('list_dir', { path: '/' }),
          await refused('open_external', { path: 'file:///etc/passwd' }),
          await refused('open_external', { path: 'http://example.org/' }),
          (await bridge.invoke('set_fullscreen', { fullscreen: false })) === null,
        ];
        const failed = checks.indexOf(false);
        bridge.invoke('exit', { code: failed === -1 ? 7 : 10 + failed });
      })();
    </script>`;
    const folder = unpacked('bridge', (dir) => writeFileSync(join(dir, 'game', 'index.html'), page));
    running = start(folder);
    expect(await running.exited, running.stderr()).toBe(7);
    expect(existsSync('/tmp/ostrel-player-was-here')).toBe(false);
  }, 240_000);

  it('without game/index.html alerts, prints the message on standard error and exits with 1', async () => {
    const folder = unpacked('no-index', (dir) => rmSync(join(dir, 'game', 'index.html')));
    running = start(folder);
    const message =
      "Couldn't find a 'game' folder with index.html next to this app. Make sure OstrelPlayer stays in the same folder it was unzipped into.";
    const [alert] = await poll(
      () => findWindows('Ostrel Player'),
      (found) => found.length > 0,
    );
    expect(alert, running.stderr()).toBeDefined();
    const shot = join(screenshotDir, 'linux-player-missing-game.png');
    captureScreen(shot);
    // The message is out before the alert waits for the player (GTK may add warnings of its own).
    expect(running.stderr().split('\n')).toContain(message);
    pressKeys(alert!, 'Return');
    expect(await running.exited).toBe(1);
  }, 120_000);
});
