import { describe, expect, it } from 'vitest';
import { createHostBridge, type HostBridge } from './hostBridge';
import { checkArguments, createFolderInvoke, declaredOperations } from './testing/folderBridge';

const sorted = (names: Iterable<string>) => [...names].sort();

// One call of every client method, with arguments a page would pass.
const everyMethod: Record<keyof HostBridge, (bridge: HostBridge) => Promise<unknown>> = {
  exists: (b) => b.exists('/p'),
  readDir: (b) => b.readDir('/p'),
  readFile: (b) => b.readFile('/p/a.png'),
  readTextFile: (b) => b.readTextFile('/p/a.json'),
  writeFile: (b) => b.writeFile('/p/a.png', new Uint8Array([1])),
  writeTextFile: (b) => b.writeTextFile('/p/a.json', '{}'),
  mkdir: async (b) => {
    await b.mkdir('/p/a', { recursive: true });
    await b.mkdir('/p/b');
  },
  remove: (b) => b.remove('/p/a'),
  rename: (b) => b.rename('/p/a', '/p/b'),
  stat: (b) => b.stat('/p'),
  join: (b) => b.join('/p', 'a b', 'c.json'),
  tempDir: (b) => b.tempDir(),
  pickFolder: (b) => b.pickFolder(),
  reveal: (b) => b.reveal(['/p']),
  openUrl: (b) => b.openUrl('https://example.org/'),
  createWindow: async (b) => {
    await b.createWindow({ label: 'game-preview', url: 'http://127.0.0.1:1/', title: 'Game', width: 640, height: 360 });
    await b.createWindow({
      label: 'game-preview',
      url: 'http://127.0.0.1:1/',
      title: 'Game',
      width: 640,
      height: 360,
      background: '#0d0f2b',
    });
  },
  listWindows: (b) => b.listWindows(),
  closeWindow: (b) => b.closeWindow('game-preview'),
  setTheme: (b) => b.setTheme('light'),
  command: async (b) => {
    await b.command('start_game_preview', { gameDir: '/tmp/ostrel-preview' });
    await b.command('stop_game_preview');
  },
};

// The host is checked against the same table by its own test (bridge_operations_test.cpp).
describe('the bridge operation table', () => {
  it('is what the client calls, each with its declared arguments, and every operation is called', async () => {
    const called = new Set<string>();
    const bridge = createHostBridge(async (operation, args) => {
      checkArguments(operation, args);
      called.add(operation);
      return operation === 'read_file' ? new ArrayBuffer(0) : null;
    });
    for (const call of Object.values(everyMethod)) await call(bridge);
    expect(sorted(called)).toEqual(sorted(Object.keys(declaredOperations)));
  });

  it('is exactly what the test double answers', () => {
    expect(sorted(Object.keys(createFolderInvoke('/tmp').handlers))).toEqual(sorted(Object.keys(declaredOperations)));
  });

  it.each([
    ['an undeclared operation', 'format_disk', {}, 'unknown operation: format_disk'],
    ['an undeclared argument', 'exists', { path: '/p', mode: 'w' }, 'exists: unknown argument "mode"'],
    ['a missing argument', 'rename', { from: '/p' }, 'rename: argument "to" must be string'],
    ['an argument of another type', 'mkdir', { path: '/p', recursive: 'yes' }, 'mkdir: argument "recursive" must be boolean?'],
    ['a list with a number in it', 'join', { segments: ['/p', 1] }, 'join: argument "segments" must be string[]'],
    ['an undeclared command', 'command', { name: 'rm_rf' }, 'unknown command: rm_rf'],
    [
      'a command argument not declared',
      'command',
      { name: 'stop_game_preview', args: { force: true } },
      'stop_game_preview: unknown argument "force"',
    ],
  ])('refuses %s', (_what, operation, args, message) => {
    expect(() => checkArguments(operation, args)).toThrow(message);
  });
});
