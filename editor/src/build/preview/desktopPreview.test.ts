import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import JSZip from 'jszip';
import { afterAll, describe, expect, it } from 'vitest';
import { createFolderBridge } from '../../project/storage/testing/folderBridge';
import { isPreviewFolder, playOnDesktop } from './desktopPreview';

async function gameArchive(files: Record<string, string>): Promise<Blob> {
  const zip = new JSZip();
  for (const [path, text] of Object.entries(files)) zip.file(path, text);
  return zip.generateAsync({ type: 'blob' });
}

/** The real file bridge over a temporary folder, with the host's window and server commands recorded. */
const temps: string[] = [];
afterAll(() => temps.forEach((temp) => rmSync(temp, { recursive: true, force: true })));

function desktop() {
  const temp = mkdtempSync(join(tmpdir(), 'ostrel-preview-test-'));
  temps.push(temp);
  const calls: string[] = [];
  const windows = new Set<string>(['main']);
  let port = 40000;
  const bridge = {
    ...createFolderBridge(temp),
    command: async <T>(name: string, args?: Record<string, unknown>) => {
      calls.push(`${name} ${JSON.stringify(args)}`);
      return ++port as T;
    },
    listWindows: async () => [...windows],
    closeWindow: async (label: string) => {
      calls.push(`close ${label}`);
      windows.delete(label);
    },
    createWindow: async (options: { label: string }) => {
      calls.push(`open ${JSON.stringify(options)}`);
      windows.add(options.label);
    },
  };
  return { temp, folder: join(temp, 'ostrel-preview'), bridge, calls };
}

describe('the desktop preview', () => {
  it('serves a fresh copy of each build and replaces the preview window', async () => {
    const { temp, folder, bridge, calls } = desktop();
    const options = { title: 'Harbour Tale', width: 1280, height: 720, background: '#0d0f2b' };
    expect(await playOnDesktop(bridge, await gameArchive({
      'index.html': '<h1>one</h1>',
      'assets/scenes/old_scene.js': 'old',
    }), options)).toBe(40001);
    writeFileSync(join(temp, 'beside.txt'), 'not ours');

    const files = { 'index.html': '<h1>two</h1>', 'assets/scenes/main.js': 'main', 'assets/images/ui/a b.png': 'png' };
    expect(await playOnDesktop(bridge, await gameArchive(files), options)).toBe(40002);
    const listed = (dir: string): string[] => readdirSync(dir, { withFileTypes: true })
      .flatMap((entry) => (entry.isDirectory() ? listed(join(dir, entry.name)).map((p) => `${entry.name}/${p}`) : [entry.name]));
    // The scene removed from the project is not served from the first build.
    expect(listed(folder).sort()).toEqual(Object.keys(files).sort());
    expect(readFileSync(join(folder, 'assets', 'images', 'ui', 'a b.png'), 'utf8')).toBe('png');
    expect(existsSync(join(temp, 'beside.txt'))).toBe(true);

    const window = JSON.stringify({ label: 'game-preview', url: 'http://127.0.0.1:40002/', ...options });
    expect(calls.slice(2)).toEqual([
      `start_game_preview ${JSON.stringify({ gameDir: folder })}`,
      'close game-preview',
      `open ${window}`,
    ]);
  });

  it('unpacks many files with bounded parallel writes and reports a failed write', async () => {
    const { folder, bridge } = desktop();
    const many = Object.fromEntries(Array.from({ length: 60 }, (_, i) => [`assets/images/${i % 3}/f${i}.png`, `${i}`]));
    let inFlight = 0;
    let most = 0;
    const write = bridge.writeFile;
    bridge.writeFile = async (path, bytes) => {
      most = Math.max(most, ++inFlight);
      try {
        if (path.endsWith('f42.png')) throw new Error('disk full');
        await write(path, bytes);
      } finally {
        inFlight--;
      }
    };
    await expect(playOnDesktop(bridge, await gameArchive(many), { title: 'T', width: 1, height: 1 })).rejects.toThrow('disk full');
    expect(most).toBeGreaterThan(1);
    expect(most).toBeLessThanOrEqual(8);
    expect(existsSync(join(folder, 'assets', 'images', '0', 'f0.png'))).toBe(true);
  });

  it.each([
    ['/tmp', '/tmp/ostrel-preview', true],
    ['/tmp/', '/tmp/ostrel-preview', true],
    ['C:\\Temp', 'C:\\Temp\\ostrel-preview', true],
    ['/tmp', '/tmp/other', false],
    ['/tmp', '/tmp/ostrel-preview/..', false],
    ['/tmp', '/tmp/x/ostrel-preview', false],
    ['/', '/ostrel-preview', false],
    ['', 'ostrel-preview', false],
  ])('only clears the preview folder itself: %s and %s', (temp, folder, allowed) => {
    expect(isPreviewFolder(temp, folder)).toBe(allowed);
  });

  it('refuses to clear a folder when the host names an unexpected one', async () => {
    const { temp, bridge } = desktop();
    mkdirSync(join(temp, 'keep'));
    writeFileSync(join(temp, 'keep', 'ostrel-preview'), 'x');
    bridge.join = async (...segments: string[]) => join(temp, 'keep', segments.at(-1)!);
    await expect(playOnDesktop(bridge, await gameArchive({ 'index.html': '' }), { title: 'T', width: 1, height: 1 }))
      .rejects.toThrow('it is not the preview folder');
    expect(readFileSync(join(temp, 'keep', 'ostrel-preview'), 'utf8')).toBe('x');
  });
});
