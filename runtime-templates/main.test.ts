// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { defineScene, loadRuntime, type Runtime } from './testing/loadRuntime';

let rt: Runtime;
beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame', 'performance'] });
  vi.spyOn(console, 'log').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function boot(beforeMain?: () => void) {
  rt = loadRuntime({
    boot: true,
    beforeMain(early) {
      rt = early as Runtime;
      beforeMain?.();
      defineScene(rt, 'start');
    },
  });
  return rt;
}

describe('the stage', () => {
  it.each([
    [1920, 1080, 1.5, 0, 0],
    [1000, 1000, 0.78125, 0, 218.75],
    [640, 720, 0.5, 0, 180],
    [3000, 720, 1, 860, 0],
  ])('in a %i×%i window scales a 1280×720 stage by %d at left %d, top %d', (width, height, scale, left, top) => {
    boot();
    window.happyDOM!.setViewport({ width, height });
    rt.resizeGame();
    const game = document.getElementById('game')!;
    expect(game.style.transform).toBe(`scale(${scale})`);
    expect(game.style.left).toBe(`${left}px`);
    expect(game.style.top).toBe(`${top}px`);
  });

  it('follows window resizes and ignores a page without a stage', () => {
    boot();
    window.happyDOM!.setViewport({ width: 640, height: 360 });
    window.dispatchEvent(new Event('resize'));
    expect(document.getElementById('game')!.style.transform).toBe('scale(0.5)');
    document.getElementById('game')!.remove();
    expect(() => rt.resizeGame()).not.toThrow();
  });
});

describe('boot', () => {
  it('shows the start scene and fills the version strings', async () => {
    boot();
    expect(rt.appVersion).toBe('1.2.3');
    expect(rt.ostrelVersion).toBe('0.8.7');
    await vi.advanceTimersByTimeAsync(3500);
    expect(rt.SceneManager.GetCurrentScene()).toBe('start');
    expect(document.querySelector('#scene-container > .start-container')).not.toBeNull();
  });

  it('restores saved bus volumes: master, music, sfx, ambient, voice', () => {
    boot(() => localStorage.setItem('audioSettings', JSON.stringify({ music: 0.25, voice: 3 })));
    expect(rt.audio.gains.map((node) => node.gain.value)).toEqual([1, 0.25, 1, 1, 1]);
  });

  it('keeps the buses as they are when the saved volumes are unreadable', () => {
    boot(() => localStorage.setItem('audioSettings', '{broken'));
    expect(rt.audio.gains.map((node) => node.gain.value)).toEqual([1, 1, 1, 1, 1]);
  });

  it.each([
    ['a key press', () => document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter' }))],
    ['a pointer press', () => document.body.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true }))],
  ])('unlocks audio once on %s', (_, press) => {
    boot();
    press();
    rt.audio.state = 'suspended';
    press();
    document.dispatchEvent(new KeyboardEvent('keydown'));
    expect(rt.audio.calls).toEqual(['resume']);
  });

  it('suspends audio while the page is hidden and resumes it when shown', () => {
    boot();
    const visibility = vi.spyOn(document, 'hidden', 'get');
    visibility.mockReturnValue(true);
    document.dispatchEvent(new Event('visibilitychange'));
    visibility.mockReturnValue(false);
    document.dispatchEvent(new Event('visibilitychange'));
    expect(rt.audio.calls).toEqual(['suspend', 'resume']);
  });

  it('offers timer utilities', async () => {
    boot();
    const order: string[] = [];
    rt.delay(200).then(() => order.push('delay 200'));
    rt.invoke(() => order.push('invoke 100'), 100);
    rt.invoke(() => order.push('invoke default'));
    rt.nextFrame(() => order.push('frame'));
    await vi.advanceTimersByTimeAsync(300);
    expect(order).toEqual(['invoke default', 'frame', 'invoke 100', 'delay 200']);
  });
});

describe('Application', () => {
  afterEach(() => {
    delete (window as unknown as Record<string, unknown>).__OSTREL_BRIDGE__;
  });

  it('in a browser is "web" and opens links without an opener', () => {
    rt = loadRuntime();
    const open = vi.spyOn(window, 'open').mockImplementation(() => null);
    expect(rt.Application.GetPlatform()).toBe('web');
    expect(rt.Application.IsFullscreen()).toBe(false);
    rt.Application.OpenURL('https://example.com/');
    expect(open).toHaveBeenCalledWith('https://example.com/', '_blank', 'noopener,noreferrer');
  });

  it('in the desktop player sends its commands over the bridge', () => {
    const sent: unknown[] = [];
    (window as unknown as Record<string, unknown>).__OSTREL_BRIDGE__ = {
      invoke: (operation: string, args: unknown) => {
        sent.push([operation, args]);
        return Promise.reject(new Error('refused')); // a refusal must stay quiet
      },
    };
    rt = loadRuntime();
    expect(rt.Application.GetPlatform()).toBe('desktop');
    rt.Application.ToggleFullscreen();
    rt.Application.ExitFullscreen();
    rt.Application.OpenURL('https://example.com/');
    rt.Application.Quit();
    expect(sent).toEqual([
      ['set_fullscreen', { fullscreen: true }],
      ['set_fullscreen', { fullscreen: false }],
      ['open_external', { path: 'https://example.com/' }],
      ['exit', { code: 0 }],
    ]);
  });
});
