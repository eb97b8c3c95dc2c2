import { describe, expect, it } from 'vitest';
import type { RootNode, SceneNode } from '../../document/nodeTypes';
import { makeNode, newSceneDocument } from '../../document/sceneDocument';
import { layoutBoxes } from './geometry';
import { hitsAt, pickAt } from './hitTest';

function scene(...nodes: [string, Partial<SceneNode>][]): RootNode {
  const root = newSceneDocument('s').root;
  for (const [id, fields] of nodes)
    root.children.push(Object.assign(makeNode('container', root), { id, x: 0, y: 0, w: 100, h: 100 }, fields));
  return root;
}
const stage = { width: 1280, height: 720 };

describe('hit testing', () => {
  it('orders by z-index high to low, then later nodes first, skipping hidden and locked nodes', () => {
    const root = scene(
      ['a', { zIndex: 1 }],
      ['b', {}],
      ['c', { zIndex: 1 }],
      ['d', {}],
      ['hidden', { visible: false }],
      ['locked', { locked: true }],
    );
    expect(hitsAt(layoutBoxes(root, stage), { x: 50, y: 50 })).toEqual(['c', 'a', 'd', 'b']);
  });

  it('resolves percent positions inside nested parents and leaves children of hidden parents out', () => {
    const root = scene(['outer', { x: 100, y: 100, w: 200, h: 200 }]);
    const inner = Object.assign(makeNode('text', root), { id: 'inner', x: 50, xUnit: '%', y: 0, w: 10, h: 10 });
    root.children[0]!.children.push(inner);
    expect(hitsAt(layoutBoxes(root, stage), { x: 205, y: 105 })).toEqual(['inner', 'outer']);
    root.children[0]!.visible = false;
    expect(hitsAt(layoutBoxes(root, stage), { x: 205, y: 105 })).toEqual([]);
  });

  it('cycles through three overlapping nodes on repeated presses, highest z-index first, then starts over', () => {
    const root = scene(['low', { zIndex: 0 }], ['high', { zIndex: 5 }], ['mid', { zIndex: 2 }]);
    const hits = hitsAt(layoutBoxes(root, stage), { x: 50, y: 50 });
    let selectedId = '__root__';
    let previous: { x: number; y: number } | null = null;
    const picked: (string | null)[] = [];
    for (const screen of [
      { x: 10, y: 10 },
      { x: 12, y: 11 },
      { x: 10, y: 13 },
      { x: 11, y: 10 },
    ]) {
      const id = pickAt({ screen, hits, selectedId, pressedId: null, previous });
      picked.push(id);
      selectedId = id ?? '__root__';
      previous = screen;
    }
    expect(picked).toEqual(['high', 'mid', 'low', 'high']);
    // A press farther than 4 px away keeps the selected node when it is hit (to drag it).
    expect(pickAt({ screen: { x: 30, y: 30 }, hits, selectedId: 'mid', pressedId: null, previous: { x: 10, y: 10 } })).toBe('mid');
    // Nothing hit: the pressed element's node (a rotated node outside its box), or the root.
    expect(pickAt({ screen: { x: 0, y: 0 }, hits: [], selectedId: 'mid', pressedId: 'r', previous: null })).toBe('r');
    expect(pickAt({ screen: { x: 0, y: 0 }, hits: [], selectedId: 'mid', pressedId: null, previous: null })).toBeNull();
  });
});
