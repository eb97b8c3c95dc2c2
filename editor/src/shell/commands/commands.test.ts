import { describe, expect, it, vi } from 'vitest';
import { CommandRegistry, parseChord, type Command, type KeyPress } from './commands';

const press = (key: string, modifiers: Partial<KeyPress> = {}): KeyPress => ({
  key,
  ctrlKey: false,
  metaKey: false,
  shiftKey: false,
  altKey: false,
  ...modifiers,
});

describe('key chords', () => {
  it.each([
    ['Mod+S', press('s', { ctrlKey: true }), true],
    ['Mod+S', press('s', { metaKey: true }), true],
    ['Mod+S', press('S', { ctrlKey: true }), true],
    ['Mod+S', press('s'), false],
    ['Mod+S', press('s', { ctrlKey: true, shiftKey: true }), false],
    ['Mod+Shift+Z', press('Z', { metaKey: true, shiftKey: true }), true],
    ['Mod+Shift+Z', press('z', { metaKey: true }), false],
    ['Escape', press('Escape'), true],
    ['Escape', press('Escape', { altKey: true }), false],
  ])('%s against %o', (chord, key, expected) => {
    const registry = new CommandRegistry();
    registry.register([{ id: 'x', labelKey: 'x', keys: [chord], run: () => {} }]);
    expect(registry.commandForKey(key, false)?.id === 'x').toBe(expected);
  });

  it('refuses an unknown modifier when the command registers', () => {
    expect(() => parseChord('Ctl+S')).toThrow('unknown modifier "ctl"');
  });
});

describe('the command registry', () => {
  const command = (id: string, extra: Partial<Command> = {}): Command => ({ id, labelKey: id, run: vi.fn(), ...extra });

  it('runs only enabled commands, and says whether it ran', () => {
    const registry = new CommandRegistry();
    const on = command('on');
    const off = command('off', { isEnabled: () => false });
    registry.register([on, off]);
    expect([registry.run('on'), registry.run('off'), registry.run('missing')]).toEqual([true, false, false]);
    expect(on.run).toHaveBeenCalledOnce();
    expect(off.run).not.toHaveBeenCalled();
  });

  it('gives a key to the newest enabled command, keeps typing keys in text fields, and forgets removed commands', () => {
    const registry = new CommandRegistry();
    const shell = command('shell.save', { keys: ['Mod+S'], inTextFields: true });
    registry.register([shell, command('shell.delete', { keys: ['Delete'] })]);
    let focused = true;
    const remove = registry.register([command('scene.save', { keys: ['Mod+S'], isEnabled: () => focused })]);
    const save = press('s', { ctrlKey: true });

    expect(registry.commandForKey(save, false)?.id).toBe('scene.save');
    focused = false;
    expect(registry.commandForKey(save, false)?.id).toBe('shell.save');
    expect(registry.commandForKey(save, true)?.id).toBe('shell.save');
    expect(registry.commandForKey(press('Delete'), true)).toBeUndefined();

    focused = true;
    remove();
    expect(registry.handleKey(save, false)).toBe(true);
    expect(shell.run).toHaveBeenCalledOnce();
  });

  it('lets a second registration of an id hide the first until it is removed', () => {
    const registry = new CommandRegistry();
    const first = command('menu.close', { keys: ['Escape'] });
    const second = command('menu.close', { keys: ['Escape'] });
    registry.register([first]);
    const remove = registry.register([second]);
    registry.handleKey(press('Escape'), false);
    expect([vi.mocked(first.run).mock.calls.length, vi.mocked(second.run).mock.calls.length]).toEqual([0, 1]);
    remove();
    expect(registry.get('menu.close')).toBe(first);
  });
});
