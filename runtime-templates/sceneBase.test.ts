// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { defineScene, loadRuntime, type Runtime } from './testing/loadRuntime';

let rt: Runtime;
beforeEach(() => {
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  rt = loadRuntime();
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

/** Mounts a scene whose DOM holds the given nodes, keyed like compiled scenes key them. */
async function mountWith(nodes: Record<string, HTMLElement>) {
  const scene = defineScene(rt, 'probe', {
    async onMounted(root: HTMLElement) {
      this.root = root;
      this.attachedScenes = [];
      for (const node of Object.values(nodes)) root.append(node);
      this.dom = { root, ...nodes };
      this._setupDomHelpers();
    },
  });
  await rt.SceneManager.SwitchScene('probe', 0);
  return scene;
}

function node(className: string, data: Record<string, string> = {}) {
  const element = document.createElement('div');
  element.className = className;
  Object.assign(element.dataset, data);
  return element;
}

describe('scene-local variables', () => {
  it.each([
    ['never set, with a default', undefined, [5], 5],
    ['never set, no default', undefined, [], null],
    ['set to null', [null], [5], null],
    ['set to undefined', [undefined], [5], undefined],
    ['set to 0', [0], [5], 0],
  ])('getLocalVar when %s', (_, set, args, expected) => {
    const scene = defineScene(rt, 'vars');
    if (set) scene.setLocalVar('k', ...set);
    expect(scene.getLocalVar('k', ...args)).toBe(expected);
  });

  it('never writes into the prototype shared by every scene', () => {
    const a = Object.create((window as unknown as { scenes: { sceneBase: object } }).scenes.sceneBase);
    a.setLocalVar('k', 1);
    expect(Object.create(Object.getPrototypeOf(a)).getLocalVar('k')).toBeNull();
  });
});

describe('node helpers', () => {
  it('hide, show and toggle a node, also a sub-scene root from its own scene', async () => {
    const instance = node('scene-ins-1');
    await mountWith({ instance });
    instance.hide();
    expect(instance.isHidden()).toBe(true);
    expect(instance.classList.contains('ox-hidden')).toBe(true);
    instance.toggleVisibility();
    expect(instance.isHidden()).toBe(false);
    // A sub-scene mounted into the instance element has that element as its root.
    const sub = defineScene(rt, 'sub');
    sub.dom = { root: instance };
    sub.root = instance;
    sub._setupDomHelpers();
    sub.root.hide();
    expect(instance.isHidden()).toBe(true);
  });

  it('blocks pointer input while events are disabled', async () => {
    const button = document.createElement('button');
    button.className = 'scene-btn-1';
    const clicks = vi.fn();
    await mountWith({ button });
    button.parentElement!.addEventListener('click', clicks);
    button.disableEvents();
    expect(button.style.pointerEvents).toBe('none');
    expect(button.dataset.hoverDisabled).toBe('true');
    button.click();
    expect(clicks).not.toHaveBeenCalled();
    button.enableEvents();
    button.click();
    expect(clicks).toHaveBeenCalledTimes(1);
    expect(button.style.pointerEvents).toBe('');
    expect(button.dataset.hoverDisabled).toBeUndefined();
  });

  it('gives states, animator and particle controls only to nodes that need them', async () => {
    const plain = node('note');
    const state = node('scene-txt-1');
    const animator = node('scene-ani-1', { animator: 'true' });
    const particles = document.createElement('canvas');
    particles.className = 'scene-par-1';
    particles.dataset.particles = 'true';
    const scene = await mountWith({ plain, state, animator, particles });
    const has = (element: object, names: string[]) =>
      names.filter((name) => typeof (element as Record<string, unknown>)[name] === 'function');
    expect(has(scene.dom.root, ['hide', 'setState'])).toEqual(['hide']);
    expect(has(plain, ['hide', 'setState'])).toEqual(['hide']);
    expect(has(state, ['setState', 'play', 'burst'])).toEqual(['setState']);
    expect(has(animator, ['setState', 'play', 'restart', 'burst'])).toEqual(['setState', 'play', 'restart']);
    expect(has(particles, ['setState', 'play', 'burst'])).toEqual(['setState', 'burst']);

    const engine = { start: vi.fn(), stop: vi.fn(), pause: vi.fn(), resume: vi.fn(), burst: vi.fn() };
    (particles as unknown as { _particleEngine: object })._particleEngine = engine;
    (particles as unknown as { burst(n: number): void }).burst(7);
    (particles as unknown as { stop(): void }).stop();
    expect(engine.burst).toHaveBeenCalledWith(7);
    expect(engine.stop).toHaveBeenCalled();
  });

  it('reports and clears the state; an empty name is an error', async () => {
    const text = node('scene-txt-1 scene-txt-1--idle');
    await mountWith({ text });
    expect(text.getState()).toBe('idle');
    await text.setState('');
    expect(text.getState()).toBeNull();
    expect(text.className).toBe('scene-txt-1');
    expect(console.error).toHaveBeenCalledWith(expect.anything(), 'Invalid state:  on scene-txt-1');
  });
});

describe('animators', () => {
  it('switch one playing class by clip name or id, and stop', async () => {
    const animator = node('scene-ani-1', {
      animator: 'true',
      animatorClips: '{"Intro": "ancl-1", "Loop": "ancl-2"}',
      animatorDefaultClip: 'ancl-1',
    });
    await mountWith({ animator });
    animator.play();
    expect(animator.className).toBe('scene-ani-1 scene-ani-1--playing-ancl-1');
    animator.play('Loop');
    expect(animator.getState()).toBe('playing-ancl-2');
    animator.pause();
    expect(animator.style.getPropertyValue('--oxanim-play-state')).toBe('paused');
    animator.resume();
    expect(animator.style.getPropertyValue('--oxanim-play-state')).toBe('');
    animator.play('ancl-1');
    expect(animator.getState()).toBe('playing-ancl-1');
    animator.stop();
    expect(animator.className).toBe('scene-ani-1');
  });

  it('fire markers on frames and freeze them while paused', async () => {
    vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'cancelAnimationFrame', 'performance'] });
    const fired: number[] = [];
    const animator = node('scene-ani-1', { animator: 'true', animatorDefaultClip: 'ancl-1' });
    (animator as unknown as Record<string, unknown>).__oxanimEvents = {
      'ancl-1': { durationMs: 500, iterationCount: 'infinite', markers: [{ time: 0.5, fire: () => fired.push(performance.now()) }] },
    };
    await mountWith({ animator });
    animator.play();
    await vi.advanceTimersByTimeAsync(800);
    expect(fired).toHaveLength(2); // at 250 and 750 ms
    animator.pause();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(fired).toHaveLength(2);
    animator.resume();
    await vi.advanceTimersByTimeAsync(500);
    expect(fired).toHaveLength(3);
    animator.stop();
    await vi.advanceTimersByTimeAsync(5000);
    expect(fired).toHaveLength(3);
  });

  it.each([
    ['within one cycle', 0, 300, 1],
    ['up to the marker exactly', 0, 250, 1],
    ['just before the marker', 0, 249, 0],
    ['100 s after the last frame (200 cycles)', 300, 300 + 100_000, 200],
    ['10 min after the last frame: only the current cycle, past the marker', 300, 300 + 600_000, 1],
    ['10 min less 100 ms: only the current cycle, before the marker', 300, 300 + 599_900, 0],
    ['a range ending on a cycle boundary', 300, 1000, 1],
  ])('catch up markers %s', (_, from, to, count) => {
    let fired = 0;
    rt.fireAnimatorMarkers([{ time: 0.5, fire: () => fired++ }], 500, from, to);
    expect(fired).toBe(count);
  });
});

describe('the default unmount', () => {
  it('exits, unmounts sub-scenes and removes its DOM', async () => {
    const calls: string[] = [];
    const sub = defineScene(rt, 'sub', { onUnmounted: () => calls.push('sub.onUnmounted') });
    const scene = defineScene(rt, 'main', { onExit: () => calls.push('main.onExit') });
    const root = document.createElement('div');
    document.body.append(root);
    await scene.onMounted(root);
    scene.attachedScenes.push(sub);
    scene.onUnmounted();
    expect(calls).toEqual(['main.onExit', 'sub.onUnmounted']);
    expect(root.isConnected).toBe(false);
    expect(scene.dom).toBeNull();
  });
});
