import { describe, expect, it } from 'vitest';
import { Window } from 'happy-dom';
import { loadRuntimeScript } from '../testing/loadScript';
import { recordingLog, runtimeEmitter } from '../testing/runtimeGlobals';

interface FakePad {
  index: number;
  id: string;
  buttons: { pressed: boolean; value: number }[];
}

function setup() {
  const window = new Window();
  const frames: FrameRequestCallback[] = [];
  const pads: (FakePad | null)[] = [];
  const manager = loadRuntimeScript('managers/inputManager.js', 'InputManager', {
    window,
    document: window.document,
    navigator: { getGamepads: () => pads },
    requestAnimationFrame: (callback: FrameRequestCallback) => frames.push(callback),
    createEmitter: runtimeEmitter(),
    ...recordingLog().globals,
  });
  const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
  return {
    manager,
    window,
    pads,
    settle,
    /** Runs one animation frame, then lets the dispatched handlers finish. */
    async frame() {
      const due = frames.splice(0);
      for (const callback of due) callback(0);
      await settle();
    },
    async key(type: 'keydown' | 'keyup', code: string, repeat = false) {
      window.dispatchEvent(new window.KeyboardEvent(type, { code, key: code.replace(/^Key/, '').toLowerCase(), repeat }));
      await settle();
    },
  };
}

const pad = (index: number, pressed: number[] = []): FakePad => ({
  index,
  id: `Pad ${index}`,
  buttons: Array.from({ length: 17 }, (_, i) => ({
    pressed: pressed.includes(i),
    value: pressed.includes(i) ? 1 : 0,
  })),
});

type Step = ['down', string, boolean?] | ['up', string] | ['blur'] | ['hide'];

describe('keyboard', () => {
  it.each<[string, Step[], string[], string[]]>([
    [
      'a held key repeats',
      [
        ['down', 'Space'],
        ['down', 'Space', true],
        ['down', 'Space', true],
      ],
      ['Space'],
      ['KeyDown Space false', 'KeyDown Space true', 'KeyDown Space true'],
    ],
    [
      'press and release',
      [
        ['down', 'Space'],
        ['up', 'Space'],
      ],
      [],
      ['KeyDown Space false', 'KeyUp Space'],
    ],
    [
      'two keys, one released',
      [
        ['down', 'KeyA'],
        ['down', 'KeyB'],
        ['up', 'KeyA'],
      ],
      ['KeyB'],
      ['KeyDown KeyA false', 'KeyDown KeyB false', 'KeyUp KeyA'],
    ],
    ['focus lost while held', [['down', 'ArrowUp'], ['blur']], [], ['KeyDown ArrowUp false']],
    ['page hidden while held', [['down', 'ArrowUp'], ['hide']], [], ['KeyDown ArrowUp false']],
  ])('%s', async (_, steps, held, seen) => {
    const { manager, window, key, settle } = setup();
    const events: string[] = [];
    manager.Register(
      'KeyDown',
      (e: { name: string; code: string; repeat: boolean }) => void events.push(`${e.name} ${e.code} ${e.repeat}`),
    );
    manager.Register('KeyUp', (e: { name: string; code: string }) => void events.push(`${e.name} ${e.code}`));
    for (const step of steps) {
      if (step[0] === 'down') await key('keydown', step[1], step[2]);
      else if (step[0] === 'up') await key('keyup', step[1]);
      else if (step[0] === 'blur') window.dispatchEvent(new window.Event('blur'));
      else {
        Object.defineProperty(window.document, 'hidden', { value: true, configurable: true });
        window.document.dispatchEvent(new window.Event('visibilitychange'));
      }
      await settle();
    }
    expect(['Space', 'KeyA', 'KeyB', 'ArrowUp'].filter((code) => manager.IsKeyDown(code))).toEqual(held);
    expect(events).toEqual(seen);
  });

  it('calls unfiltered handlers before filtered ones, each awaited, and only for their key', async () => {
    const { manager, key } = setup();
    const calls: string[] = [];
    manager.Register('KeyDown', async (e: { code: string; key: string; originalEvent: unknown }) => {
      await new Promise((resolve) => setTimeout(resolve, 5));
      calls.push(`any ${e.code}`);
    });
    manager.Register('KeyDown', 'Space', (e: { originalEvent: { type: string } }) => void calls.push(`space ${e.originalEvent.type}`));
    manager.Register('KeyDown', 'Enter', () => void calls.push('enter'));
    await key('keydown', 'Space');
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(calls).toEqual(['any Space', 'space keydown']);
  });

  it('unregisters by filter: a filtered handler only with its filter, UnregisterAll one list', async () => {
    const { manager, key } = setup();
    const calls: string[] = [];
    const onSpace = () => void calls.push('space');
    const onAny = () => void calls.push('any');
    const onSpaceToo = () => void calls.push('space too');
    manager.Register('KeyDown', 'Space', onSpace);
    manager.Register('KeyDown', 'Space', onSpaceToo);
    manager.Register('KeyDown', onAny);
    manager.Register('KeyDown', onAny);

    manager.Unregister('KeyDown', onSpace); // not registered unfiltered: no effect
    await key('keydown', 'Space');
    expect(calls.splice(0)).toEqual(['any', 'any', 'space', 'space too']);

    manager.Unregister('KeyDown', onAny);
    manager.Unregister('KeyDown', 'Space', onSpace);
    await key('keydown', 'Space');
    expect(calls.splice(0)).toEqual(['space too']);

    manager.Register('KeyDown', onAny);
    manager.UnregisterAll('KeyDown', 'Space');
    manager.UnregisterAll('KeyUp', 'Nothing');
    await key('keydown', 'Space');
    expect(calls).toEqual(['any']);
  });
});

describe('gamepads', () => {
  it('reports button edges per pad, and one filter hears every pad', async () => {
    const { manager, pads, frame } = setup();
    const downs: string[] = [];
    const ups: string[] = [];
    manager.Register(
      'GamepadButtonDown',
      manager.GamepadButton.A,
      (e: { gamepadIndex: number; button: number; value: number }) => void downs.push(`${e.gamepadIndex}:${e.button}:${e.value}`),
    );
    manager.Register('GamepadButtonUp', (e: { gamepadIndex: number; button: number }) => void ups.push(`${e.gamepadIndex}:${e.button}`));

    pads.push(pad(0, [0]), null, pad(2, [0, 9]));
    await frame();
    await frame(); // still held: no new edge
    expect(downs).toEqual(['0:0:1', '2:0:1']);
    expect([manager.IsGamepadButtonDown(0, 0), manager.IsGamepadButtonDown(2, 9), manager.IsGamepadButtonDown(0, 9)]).toEqual([
      true,
      true,
      false,
    ]);

    pads[2] = pad(2);
    await frame();
    expect(ups.sort()).toEqual(['2:0', '2:9']);
    expect(manager.IsGamepadButtonDown(2, 0)).toBe(false);
    expect(manager.IsGamepadButtonDown(7, 0)).toBe(false);
  });

  it('announces connections once and forgets a disconnected pad', async () => {
    const { manager, window, pads, frame, settle } = setup();
    const events: unknown[] = [];
    manager.Register('GamepadConnected', (e: unknown) => void events.push(e));
    manager.Register('GamepadDisconnected', (e: unknown) => void events.push(e));
    const connect = (type: string, gamepad: FakePad) => {
      const event = new window.Event(type);
      Object.defineProperty(event, 'gamepad', { value: gamepad });
      window.dispatchEvent(event);
    };

    pads.push(pad(0, [1]));
    connect('gamepadconnected', pads[0]!);
    await frame();
    expect(manager.IsGamepadButtonDown(0, manager.GamepadButton.B)).toBe(true);
    connect('gamepaddisconnected', pads[0]!);
    pads.length = 0;
    await settle();
    expect(manager.IsGamepadButtonDown(0, 1)).toBe(false);
    expect(events).toEqual([
      { name: 'GamepadConnected', gamepadIndex: 0, id: 'Pad 0' },
      { name: 'GamepadDisconnected', gamepadIndex: 0 },
    ]);
  });
});
