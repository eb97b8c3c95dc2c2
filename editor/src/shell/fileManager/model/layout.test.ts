import { describe, expect, it } from 'vitest';
import { boxFrom, contentHeight, gridLayout, indicesInBox, itemRect, listLayout, stepIndex, visibleRange } from './layout';

describe('virtual layout', () => {
  const grid = gridLayout(8 + 4 * 112 + 8); // room for exactly four tiles of 104 px with 8 px gaps
  it('fits whole tiles per row and renders only rows in view', () => {
    expect(grid.columns).toBe(4);
    expect(itemRect(grid, 5)).toEqual({ x: 8 + 112, y: 8 + 120, width: 104, height: 112 });
    expect(contentHeight(grid, 10_000)).toBe(2 * 8 + 2500 * 112 + 2499 * 8);
    // Rows 10 and 11 are in view at this scroll; one more row each side is kept.
    expect(visibleRange(grid, 10_000, 8 + 10 * 120, 200)).toEqual({ first: 36, end: 52 });
    expect(visibleRange(grid, 6, 0, 10_000)).toEqual({ first: 0, end: 6 });
  });

  it('steps by arrow keys within the list', () => {
    expect([stepIndex(grid, 10, 1, 'ArrowDown'), stepIndex(grid, 10, 8, 'ArrowDown'), stepIndex(grid, 10, 0, 'ArrowLeft')]).toEqual([
      5, 8, 0,
    ]);
    expect([stepIndex(grid, 10, -1, 'ArrowRight'), stepIndex(grid, 10, 3, 'End'), stepIndex(grid, 0, 0, 'Home')]).toEqual([0, 9, -1]);
  });

  it('starts a box only past 4 px and selects what it touches', () => {
    expect(boxFrom({ x: 10, y: 10 }, { x: 14, y: 6 })).toBeNull();
    const box = boxFrom({ x: 100, y: 100 }, { x: 125, y: 105 })!;
    expect(box).toEqual({ x: 100, y: 100, width: 25, height: 5 });
    // From inside tile 0 across the gap into tile 1.
    expect(indicesInBox(grid, 10, box)).toEqual([0, 1]);
    const list = listLayout(400);
    expect(indicesInBox(list, 100, { x: 0, y: 30, width: 5, height: 30 })).toEqual([1, 2]);
  });
});
