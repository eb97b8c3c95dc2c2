// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { defineScene, loadRuntime, type Runtime } from '../testing/loadRuntime';

const sceneEntry = (key: string) => ({ name: `${key}.oxsc`, key, path: `assets/scenes/${key}.oxsc`, kind: 'scene' });

let rt: Runtime;
let trace: string[];
const overlay = () => document.getElementById('fade-overlay')!;
const container = () => document.getElementById('scene-container')!;

/** A scene whose every hook writes to the trace, with its DOM state at that moment. */
function tracedScene(key: string, extra: Record<string, unknown> = {}) {
  return defineScene(rt, key, {
    render() {
      trace.push(`${key}.render`);
      const root = document.createElement('div');
      root.className = `${key}-container`;
      return root;
    },
    async onMounted(root: HTMLElement) {
      trace.push(`${key}.onMounted${root.isConnected ? ' (in page)' : ''}`);
      this.root = root;
      this.dom = { root };
      this.attachedScenes = [];
      this._setupDomHelpers();
    },
    onUnmounted() {
      trace.push(`${key}.onUnmounted`);
      rt.SceneManager.GetScene(key).onExit?.();
    },
    onEnter: () => trace.push(`${key}.onEnter`),
    onStart: () => trace.push(`${key}.onStart`),
    ...extra,
  });
}

async function settle(ms = 10_000) {
  await vi.advanceTimersByTimeAsync(ms);
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame', 'performance', 'Date'] });
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  rt = loadRuntime({ placeholders: { ASSET_MANIFEST: JSON.stringify(['a', 'b', 'lazy'].map(sceneEntry)) } });
  trace = [];
  rt.Store.Register('scene', (value: string) => trace.push(`store scene=${value}`));
  const autosave = rt.SaveManager.SaveAutoSave;
  rt.SaveManager.SaveAutoSave = () => {
    trace.push('autosave');
    autosave();
  };
  new MutationObserver((records) => {
    for (const record of records) if (record.attributeName === 'class') trace.push(`overlay ${overlay().className || '(none)'}`);
  }).observe(overlay(), { attributes: true });
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('SwitchScene', () => {
  it('runs its steps and the hooks in order', async () => {
    tracedScene('a');
    tracedScene('b');
    await rt.SceneManager.SwitchScene('a', 0);
    trace.length = 0;
    const switching = rt.SceneManager.SwitchScene('b');
    await settle();
    await switching;
    expect(trace).toEqual([
      'overlay visible',
      'a.onUnmounted',
      'store scene=b',
      'autosave',
      'b.render',
      'b.onMounted (in page)',
      'b.onEnter',
      'b.onStart',
      'overlay (none)',
    ]);
    expect(container().children).toHaveLength(1);
    expect(container().firstElementChild!.className).toBe('b-container');
    expect(rt.SceneManager.GetCurrentScene()).toBe('b');
  });

  it('times the default fade as 1 s out, 1 s hold, 1 s in', async () => {
    tracedScene('a');
    const switching = rt.SceneManager.SwitchScene('a');
    await vi.advanceTimersByTimeAsync(500);
    expect(Number(overlay().style.opacity)).toBeCloseTo(0.5, 1);
    await vi.advanceTimersByTimeAsync(1000);
    expect(overlay().style.opacity).toBe('1');
    expect(trace).not.toContain('a.render');
    await vi.advanceTimersByTimeAsync(600);
    expect(trace).toContain('a.onStart');
    expect(overlay().classList.contains('visible')).toBe(true);
    await vi.advanceTimersByTimeAsync(1000);
    expect(overlay().style.opacity).toBe('0');
    expect(overlay().classList.contains('visible')).toBe(false);
    await switching;
  });

  it.each([
    ['no fade', [0], true],
    ['no fade with a hold', [0, 5], true],
    ['no fade nor autosave', [0, 0, false], false],
  ])('with %s never touches the overlay', async (_, args, autosaves) => {
    tracedScene('a');
    await rt.SceneManager.SwitchScene('a', ...args);
    expect(trace.filter((line) => line.startsWith('overlay'))).toEqual([]);
    expect(overlay().getAttribute('style')).toBeNull();
    expect(trace.includes('autosave')).toBe(autosaves);
    expect(rt.SaveManager.HasAutoSave()).toBe(autosaves);
  });

  it('remounts the scene already shown with a fresh DOM and keeps its vars', async () => {
    const scene = tracedScene('a');
    await rt.SceneManager.SwitchScene('a', 0);
    const firstRoot = container().firstElementChild;
    scene.setLocalVar('visits', 1);
    await rt.SceneManager.SwitchScene('a', 0);
    expect(container().children).toHaveLength(1);
    expect(container().firstElementChild).not.toBe(firstRoot);
    expect(scene.getLocalVar('visits')).toBe(1);
    expect(trace.filter((line) => line === 'a.onUnmounted')).toHaveLength(1);
  });

  it('unmounts the scene on screen even when the store names another one', async () => {
    tracedScene('a');
    tracedScene('b');
    await rt.SceneManager.SwitchScene('a', 0);
    rt.Store.SetState({ scene: 'b' }); // what restoring a save does before it switches
    trace.length = 0;
    await rt.SceneManager.SwitchScene('b', 0);
    expect(trace.filter((line) => line.endsWith('onUnmounted'))).toEqual(['a.onUnmounted']);
    expect(container().children).toHaveLength(1);
  });

  it('keeps going when a scene throws while unmounting', async () => {
    tracedScene('a', {
      onExit: () => {
        throw new Error('broken exit');
      },
    });
    tracedScene('b');
    await rt.SceneManager.SwitchScene('a', 0);
    const switching = rt.SceneManager.SwitchScene('b', 0.5, 0);
    await settle();
    await switching;
    expect(rt.SceneManager.GetCurrentScene()).toBe('b');
    expect(overlay().classList.contains('visible')).toBe(false);
    expect(console.error).toHaveBeenCalledWith(expect.anything(), 'Scene "a" failed to unmount:', expect.any(Error));
  });

  it.each([
    ['a key that is no scene', 'nowhere', 'Unknown scene "nowhere"'],
    ['a scene file that fails to load', 'lazy', 'Failed to load scene script'],
  ])('to %s changes nothing, lifts the overlay and rejects', async (_, key, message) => {
    tracedScene('a');
    await rt.SceneManager.SwitchScene('a', 0);
    trace.length = 0;
    const switching = rt.SceneManager.SwitchScene(key).catch((error: Error) => error);
    await settle();
    expect(String(await switching)).toContain(message);
    expect(trace).toEqual(['overlay visible', 'overlay (none)']);
    expect(rt.SceneManager.GetCurrentScene()).toBe('a');
    expect(rt.SaveManager.HasAutoSave()).toBe(true); // only the entry of "a"
    expect(container().firstElementChild!.className).toBe('a-container');
    expect(console.error).toHaveBeenCalledWith(expect.anything(), `Cannot switch to scene "${key}":`, expect.any(Error));
  });

  it('shows the missing-scene notice when nothing is on screen yet', async () => {
    await expect(rt.SceneManager.SwitchScene('nowhere', 0)).rejects.toThrow();
    expect(container().textContent).toBe('Scene missing nowhere');
    tracedScene('a');
    await rt.SceneManager.SwitchScene('a', 0);
    expect(container().textContent).toBe('');
    expect(container().children).toHaveLength(1);
  });

  it('does not start a scene that a later switch replaced while it mounted', async () => {
    let finishMount: () => void = () => {};
    tracedScene('slow', {
      onMounted: () => new Promise<void>((resolve) => (finishMount = resolve)),
    });
    tracedScene('a');
    const slow = rt.SceneManager.SwitchScene('slow', 0);
    await rt.SceneManager.SwitchScene('a', 0);
    finishMount();
    await slow;
    expect(trace).not.toContain('slow.onEnter');
    expect(container().firstElementChild!.className).toBe('a-container');
  });

  it('runs the start hooks through nested sub-scenes without awaiting them', async () => {
    const hooks = (key: string) => ({ onEnter: () => trace.push(`${key}.onEnter`), onStart: () => trace.push(`${key}.onStart`) });
    const c = defineScene(rt, 'c', hooks('c'));
    const a = defineScene(rt, 'sub_a', { ...hooks('A'), attachedScenes: [c] });
    const b = defineScene(rt, 'sub_b', hooks('B'));
    const main = defineScene(rt, 'main', { ...hooks('scene'), attachedScenes: [a, b] });
    main.startAttachedScenes();
    expect(trace).toEqual(['scene.onEnter', 'A.onEnter', 'c.onEnter', 'c.onStart', 'A.onStart', 'B.onEnter', 'B.onStart', 'scene.onStart']);
  });
});

describe('LoadScene', () => {
  const scriptsFor = (key: string) =>
    [...document.head.querySelectorAll('script')].filter((s) => s.src.endsWith(`assets/scenes/${key}.js`));

  it('shares one request and retries after a failure', async () => {
    const first = rt.SceneManager.LoadScene('lazy');
    expect(rt.SceneManager.LoadScene('lazy')).toBe(first);
    await expect(first).rejects.toThrow(/^Failed to load scene script: .*assets\/scenes\/lazy\.js$/);
    expect(scriptsFor('lazy')).toHaveLength(0);
    const second = rt.SceneManager.LoadScene('lazy');
    expect(second).not.toBe(first);
    await expect(second).rejects.toThrow();
  });

  it('resolves at once for a registered scene and refuses names that are no scene keys', async () => {
    tracedScene('a');
    await expect(rt.SceneManager.LoadScene('a')).resolves.toBeUndefined();
    for (const name of ['../main', 'constructor', '__proto__', 'nowhere']) {
      await expect(rt.SceneManager.LoadScene(name)).rejects.toThrow(`Unknown scene "${name}"`);
    }
    expect(document.head.querySelectorAll('script')).toHaveLength(0);
  });
});

describe('auto-advance', () => {
  // "a" advances by itself after 4 s; what it advances to is the start scene.
  beforeEach(() => {
    rt = loadRuntime({
      placeholders: { ASSET_MANIFEST: JSON.stringify(['a', 'b', 'start'].map(sceneEntry)), SPLASH_AUTO_ADVANCE: '{"a":4}' },
    });
    for (const key of ['a', 'b', 'start']) tracedScene(key);
  });

  it.each([
    // b starts while a fades out, so a mounts first and b replaces it.
    ['a switch overtaken by a later one', [1, 1], 500, [1, 1], 'b', 'b'],
    // b is shown at once; a lands on top afterwards and its own auto-advance stands.
    ['a switch that lands after a later one', [1, 1], 500, [0], 'a', 'start'],
    ['a switch that starts before it fires', [0], 3000, [0], 'b', 'b'],
  ])('after %s belongs to the scene left on screen', async (_, first, gap, second, landed, afterwards) => {
    const shown = () => container().firstElementChild!.className;
    const a = rt.SceneManager.SwitchScene('a', ...first);
    await vi.advanceTimersByTimeAsync(gap);
    const b = rt.SceneManager.SwitchScene('b', ...second);
    await settle(3000);
    await Promise.all([a, b]);
    expect(shown()).toBe(`${landed}-container`);
    await settle(60_000);
    expect(shown()).toBe(`${afterwards}-container`);
  });
});

describe('the boot sequence', () => {
  it('shows the splash scenes, auto-advances, then clears autosaves and shows the start scene', async () => {
    rt = loadRuntime({
      boot: true,
      placeholders: {
        SPLASH_SCENES_STACK: '["a","b"]',
        SPLASH_AUTO_ADVANCE: '{"a":4}',
        FIRST_SCENE: '"start"',
      },
      beforeMain(early) {
        rt = early as Runtime;
        for (const key of ['a', 'b', 'start']) tracedScene(key);
      },
    });
    trace = [];
    const shown = () => container().firstElementChild?.className;
    await vi.advanceTimersByTimeAsync(2500);
    expect(shown()).toBe('a-container');
    await vi.advanceTimersByTimeAsync(4000 + 2500);
    expect(shown()).toBe('b-container');
    await vi.advanceTimersByTimeAsync(60_000);
    expect(shown()).toBe('b-container');
    expect(rt.SaveManager.HasAutoSave()).toBe(true);

    rt.SceneManager.ShowNextStartScene();
    await settle();
    expect(shown()).toBe('start-container');
    expect(rt.SaveManager.HasAutoSave()).toBe(true);
    rt.SaveManager.LoadAutoSave(); // only the start scene's own entry is left
    await settle();
    expect(rt.SaveManager.HasAutoSave()).toBe(true);
    expect(shown()).toBe('start-container');
    expect(console.log).toHaveBeenCalledWith(expect.anything(), 'Clearing autosave stack');
  });
});

describe('AttachScene', () => {
  it('mounts beside the full-screen scene and detaches cleanly', async () => {
    tracedScene('a');
    await rt.SceneManager.SwitchScene('a', 0);
    const slot = document.createElement('div');
    slot.id = 'hud';
    document.getElementById('app')!.append(slot);
    tracedScene('b');
    trace.length = 0;
    await rt.SceneManager.AttachScene('b', '#hud');
    await rt.SceneManager.AttachScene('b', slot); // attaching again replaces the first mount
    expect(slot.children).toHaveLength(1);
    expect(trace).toEqual([
      'b.render',
      'b.onMounted (in page)',
      'b.onEnter',
      'b.onStart',
      'b.onUnmounted',
      'b.render',
      'b.onMounted (in page)',
      'b.onEnter',
      'b.onStart',
    ]);
    rt.SceneManager.DetachScene('b');
    rt.SceneManager.DetachScene('b');
    expect(slot.children).toHaveLength(0);
    expect(container().firstElementChild!.className).toBe('a-container');
    await expect(rt.SceneManager.AttachScene('b', '#nowhere')).rejects.toThrow('AttachScene: no element matches selector "#nowhere"');
  });

  it.each([
    ['a key that is no scene', 'nowhere', 'Unknown scene "nowhere"'],
    ['a scene file that fails to load', 'lazy', 'Failed to load scene script'],
  ])('of %s says the scene failed to register and mounts nothing', async (_, key, cause) => {
    const slot = document.createElement('div');
    document.getElementById('app')!.append(slot);
    const attaching = rt.SceneManager.AttachScene(key, slot).catch((error: Error) => error);
    await settle();
    const error = await attaching;
    expect(error).toBeInstanceOf(Error);
    expect((error as Error).message).toBe(`AttachScene: scene "${key}" failed to register after load`);
    expect(String((error as Error).cause)).toContain(cause);
    expect(slot.children).toHaveLength(0);
  });
});
