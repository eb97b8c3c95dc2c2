import { describe, expect, it } from 'vitest';
import type { ChapterGroup } from '../../chapter/chapterDocument';
import { MapScene, Slot, hitTest, nearestInDirection, nodesInBox, resizeFromCorner, type MapNode } from './mapScene';

const node = (id: string, x: number, y: number, connections: string[] = [], extra: Partial<MapNode> = {}): MapNode => ({
  id,
  x,
  y,
  connections,
  ...extra,
});
const group = (id: string, x: number, y: number, width: number, height: number): ChapterGroup => ({
  id,
  name: id,
  x,
  y,
  width,
  height,
  nodeIds: [],
});

describe('hit testing', () => {
  const nodes = [node('under', 0, 0), node('over', 100, 20, [], { brokenLinks: ['gone'] })];
  const groups = [group('g', -100, -100, 500, 400)];

  it.each([
    ['a card only one node covers', { x: 10, y: 10 }, { kind: 'node', nodeId: 'under' }],
    ['the overlap of two cards: the later one is on top', { x: 120, y: 40 }, { kind: 'node', nodeId: 'over' }],
    ['the handle dot', { x: 250, y: 50 }, { kind: 'handle', nodeId: 'over' }],
    ['12 units from the handle centre', { x: 262, y: 50 }, { kind: 'handle', nodeId: 'over' }],
    ['13 units from the handle centre', { x: 263, y: 50 }, { kind: 'group', groupId: 'g' }],
    ["the covered node's handle under the top card", { x: 150, y: 30 }, { kind: 'node', nodeId: 'over' }],
    ['the broken-link marker above the card', { x: 230, y: 10 }, { kind: 'brokenMarker', nodeId: 'over' }],
    ['a group corner handle', { x: 403, y: 297 }, { kind: 'groupCorner', groupId: 'g', corner: 'se' }],
    ['inside a group, off the cards', { x: 300, y: 200 }, { kind: 'group', groupId: 'g' }],
    ['empty canvas', { x: 900, y: 900 }, { kind: 'canvas' }],
  ])('%s', (_, point, hit) => expect(hitTest(nodes, groups, point)).toEqual(hit));

  it('selects by overlap in a box, whichever way it was drawn', () => {
    const grid = [node('a', 0, 0), node('b', 200, 0), node('c', 0, 200)];
    expect(nodesInBox(grid, { x: 149, y: 59, width: 52, height: 2 })).toEqual(['a', 'b']);
    expect(nodesInBox(grid, { x: 151, y: 61, width: 48, height: 138 })).toEqual([]);
  });

  it('resizes from a corner with the opposite corner fixed and each side at least 20', () => {
    const start = { x: 0, y: 0, width: 100, height: 80 };
    expect(resizeFromCorner(start, 'se', { x: 150, y: 120 })).toEqual({ x: 0, y: 0, width: 150, height: 120 });
    expect(resizeFromCorner(start, 'nw', { x: 90, y: -30 })).toEqual({ x: 80, y: -30, width: 20, height: 110 });
    expect(resizeFromCorner(start, 'ne', { x: -50, y: 75 })).toEqual({ x: 0, y: 60, width: 20, height: 20 });
  });

  it('moves the keyboard focus to the nearest card in the arrow direction', () => {
    const grid = [node('centre', 0, 0), node('right', 200, 10), node('far', 600, 0), node('diagonal', 100, 140), node('up', 0, -200)];
    const from = { x: 75, y: 30 };
    expect(nearestInDirection(grid, from, 'right', 'centre')?.id).toBe('right');
    expect(nearestInDirection(grid, from, 'up', 'centre')?.id).toBe('up');
    expect(nearestInDirection(grid, from, 'down', 'centre')?.id).toBe('diagonal');
    expect(nearestInDirection(grid, from, 'left', 'centre')).toBeUndefined();
  });
});

describe('connection layout', () => {
  it("skips missing targets, lays out self-loops, and after a move recomputes only the moved node's curves", () => {
    const nodes = [node('a', 0, 0, ['b', 'missing', 'a']), node('b', 300, 0, ['c']), node('c', 600, 0), node('d', 0, 300, ['c'])];
    const scene = new MapScene();
    scene.sync(nodes);
    expect(scene.linkCount).toBe(4);
    expect([...scene.linkSource]).toEqual([0, 0, 1, 3]);
    expect([...scene.linkTarget]).toEqual([1, 0, 2, 2]);
    expect(scene.slot(0, Slot.StartX)).toBe(150);
    expect(scene.slot(1, Slot.ArrowY)).toBe(-28);

    expect(scene.sync(nodes)).toBe(false);
    nodes[0]!.x = 20;
    expect(scene.sync(nodes)).toBe(true);
    // a → b and the self-loop of a; b → c and d → c stay as they were.
    expect(scene.lastRecomputed).toBe(2);
    expect(scene.slot(0, Slot.StartX)).toBe(170);
    expect(scene.slot(1, Slot.StartX)).toBe(170);

    // A new link list (the link scan assigns new arrays) rebuilds the structure.
    nodes[2]!.connections = ['d'];
    scene.sync(nodes);
    expect(scene.linkCount).toBe(5);
  });
});
