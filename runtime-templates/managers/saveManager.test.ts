// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { defineScene, loadRuntime, type Runtime } from '../testing/loadRuntime';

let rt: Runtime;
const shown = () => document.getElementById('scene-container')!.firstElementChild?.className;
const exits: string[] = [];

beforeEach(async () => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame', 'performance', 'Date'] });
  vi.setSystemTime(new Date('2026-03-01T10:00:00Z'));
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  rt = loadRuntime({ placeholders: { DEFAULT_VARIABLES: '{"gold": 10, "inventory": []}' } });
  exits.length = 0;
  for (const key of ['a', 'b']) defineScene(rt, key, { onExit: () => exits.push(key) });
  await rt.SceneManager.SwitchScene('a', 0);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('save slots', () => {
  it('saves to slot 1 by default and describes it', () => {
    expect(rt.SaveManager.Exists()).toBe(false);
    expect(rt.SaveManager.GetSlotInfo()).toBeNull();
    rt.SaveManager.Save();
    const record = JSON.parse(localStorage.getItem('myGame_slot_1')!);
    expect(record).toEqual({
      version: '1.0.0',
      timestamp: Date.parse('2026-03-01T10:00:00Z'),
      state: { gold: 10, inventory: [], scene: 'a', paused: false },
    });
    expect(rt.SaveManager.Exists()).toBe(true);
    expect(rt.SaveManager.GetSlotInfo()).toEqual({ date: new Date('2026-03-01T10:00:00Z').toLocaleString(), scene: 'a' });
    expect(console.log).toHaveBeenCalledWith('Game saved to slot 1');
  });

  it('loads a save made in another scene: state, paused flag and the saved scene come back', async () => {
    rt.Store.Get('inventory').push('key');
    rt.Store.SetState({ paused: true });
    rt.SaveManager.Save('quick');
    await rt.SceneManager.SwitchScene('b', 0);
    rt.Store.Set('gold', 99);
    rt.Store.Get('inventory').push('sword');
    rt.Store.SetState({ paused: false });
    exits.length = 0;

    expect(rt.SaveManager.Load('quick')).toBe(true);
    expect(rt.Store.GetState()).toMatchObject({ gold: 10, inventory: ['key'], scene: 'a', paused: true });
    await vi.advanceTimersByTimeAsync(5000);
    expect(exits).toEqual(['b']); // the scene on screen, not the one named by the restored state
    expect(shown()).toBe('a-container');
    expect(document.getElementById('fade-overlay')!.classList.contains('visible')).toBe(false);
  });

  it.each([
    ['an empty slot', null],
    ['a corrupt record', '{"version": "1.0.0", "state": '],
    ['a record without state', '{"version": "1.0.0"}'],
    ['a scene the game does not have', JSON.stringify({ version: '1.0.0', timestamp: 1, state: { scene: 'gone', gold: 1 } })],
  ])('refuses %s without touching the store', async (_, stored) => {
    if (stored !== null) localStorage.setItem('myGame_slot_2', stored);
    const before = rt.Store.GetState();
    expect(rt.SaveManager.Load(2)).toBe(false);
    await vi.advanceTimersByTimeAsync(5000);
    expect(rt.Store.GetState()).toEqual(before);
    expect(shown()).toBe('a-container');
    if (stored !== null) expect(console.error).toHaveBeenCalledWith('Failed to load save slot', 2, expect.any(Error));
  });

  it('reports a corrupt slot as empty instead of throwing', () => {
    localStorage.setItem('myGame_slot_3', '{not json');
    expect(rt.SaveManager.GetSlotInfo(3)).toBeNull();
    expect(console.error).toHaveBeenCalledWith(expect.anything(), 'Unreadable save slot', 3, expect.any(SyntaxError));
  });
});

describe('autosaves', () => {
  it('returns to the state at which the current scene was entered', async () => {
    await rt.SceneManager.SwitchScene('b', 0);
    rt.Store.Get('inventory').push('sword'); // changed in place after entering b
    rt.Store.Set('gold', 0);
    rt.SaveManager.LoadAutoSave();
    await vi.advanceTimersByTimeAsync(5000);
    expect(rt.Store.GetState()).toMatchObject({ gold: 10, inventory: [], scene: 'b' });
    expect(shown()).toBe('b-container');

    // The switch back records b's entry again, so stepping back never empties the stack by itself.
    expect(rt.SaveManager.HasAutoSave()).toBe(true);
    rt.SaveManager.ClearAutoSave();
    expect(rt.SaveManager.HasAutoSave()).toBe(false);
    rt.SaveManager.LoadAutoSave();
    expect(shown()).toBe('b-container');
  });
});

describe('game settings', () => {
  it('returns defaults without storing them and saves only when asked', () => {
    expect(rt.SaveManager.GetGameSettings('textSpeed', 40)).toBe(40);
    expect(localStorage.getItem('myGame_settings')).toBeNull();
    rt.SaveManager.SetGameSettings('textSpeed', 60, false);
    expect(rt.SaveManager.GetGameSettings('textSpeed', 40)).toBe(60);
    expect(localStorage.getItem('myGame_settings')).toBeNull();
    rt.SaveManager.SaveGameSettings();
    rt.SaveManager.SetGameSettings('language', 'fr');
    expect(JSON.parse(localStorage.getItem('myGame_settings')!)).toEqual({ textSpeed: 60, language: 'fr' });
  });

  it.each([
    ['corrupt JSON', '{oops'],
    ['a value that is no table', '[1, 2]'],
  ])('starts empty from %s and leaves storage alone until the next save', (_, stored) => {
    localStorage.setItem('myGame_settings', stored);
    expect(rt.SaveManager.GetGameSettings('constructor', 'default')).toBe('default');
    expect(console.error).toHaveBeenCalledWith('Settings corrupted, resetting to defaults.');
    expect(localStorage.getItem('myGame_settings')).toBe(stored);
  });
});
