import { describe, expect, it } from 'vitest';
import { dragTarget, initialPlacement, resize, stateForTarget, type Rect } from './placement';

const page = { width: 1200, height: 800 };

describe('initial placement', () => {
  it.each([
    ['cascade in slot 2', 'cascade', page, 0, 2, { x: 70, y: 70, width: 500, height: 400 }, 'normal'],
    ['right beside an open panel', 'right', page, 240, 0, { x: 680, y: 70, width: 500, height: 440 }, 'normal'],
    ['centred', 'centred', page, 0, 0, { x: 350, y: 70, width: 500, height: 680 }, 'normal'],
    ['maximised', 'maximised', page, 0, 1, { x: 50, y: 50, width: 500, height: 400 }, 'maximised'],
    ['cascade on a 900 px page', 'cascade', { width: 900, height: 800 }, 0, 0, { x: 30, y: 30, width: 500, height: 400 }, 'maximised'],
    ['cascade on a small workspace', 'cascade', { width: 1000, height: 500 }, 0, 4, { x: 110, y: 110, width: 500, height: 390 }, 'normal'],
    ['cascade on a 901 px page', 'cascade', { width: 901, height: 800 }, 0, 0, { x: 30, y: 30, width: 500, height: 400 }, 'normal'],
  ] as const)('%s', (_name, placement, pageSize, bottomPanelHeight, cascadeSlot, rect, state) => {
    expect(initialPlacement({ placement, size: { width: 500, height: 400 }, page: pageSize, bottomPanelHeight, cascadeSlot })).toEqual({
      rect,
      state,
    });
  });
});

describe('dragging the title bar', () => {
  it.each([
    [{ x: 2, y: 300 }, { x: 2, y: 300, target: 'left' }, 'left'],
    [{ x: -50, y: 300 }, { x: 0, y: 300, target: 'left' }, 'left'],
    [{ x: 1198, y: 300 }, { x: 1198, y: 300, target: 'right' }, 'right'],
    [{ x: 600, y: 10 }, { x: 600, y: 40, target: 'top' }, 'maximised'],
    [{ x: 600, y: 790 }, { x: 600, y: 760, target: 'bottom' }, 'maximised'],
    [{ x: 600, y: 300 }, { x: 600, y: 300, target: null }, 'normal'],
  ] as const)('at %o', (pointer, expected, state) => {
    const result = dragTarget(pointer, page);
    expect(result).toEqual(expected);
    expect(stateForTarget(result.target)).toBe(state);
  });
});

describe('resizing', () => {
  const start: Rect = { x: 100, y: 100, width: 400, height: 300 };
  it.each([
    ['e', 50, 0, { x: 100, y: 100, width: 450, height: 300 }],
    ['w', 50, 0, { x: 150, y: 100, width: 350, height: 300 }],
    ['n', 0, -20, { x: 100, y: 80, width: 400, height: 320 }],
    ['se', 10, 20, { x: 100, y: 100, width: 410, height: 320 }],
    ['nw past the minimum keeps the far corner fixed', 1000, 1000, { x: 400, y: 320, width: 100, height: 80 }],
    ['s below the minimum', 0, -500, { x: 100, y: 100, width: 400, height: 80 }],
  ] as const)('%s', (handle, dx, dy, expected) => {
    expect(resize(start, handle.split(' ')[0] as never, dx, dy)).toEqual(expected);
  });
});
