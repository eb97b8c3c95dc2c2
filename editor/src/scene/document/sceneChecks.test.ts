import { describe, expect, it } from 'vitest';
import type { RootNode } from './nodeTypes';
import { scriptKeyClashes } from './sceneChecks';

type NodeShape = { id: string; type?: string; ref?: boolean; props?: Record<string, unknown>; children?: NodeShape[] };
const tree = (shapes: NodeShape[]): RootNode['children'] =>
  shapes.map(
    ({ id, type = 'text', ref = true, props = {}, children = [] }) =>
      ({
        id,
        name: `N ${id}`,
        type,
        props: { ...props, referenceable: ref },
        children: tree(children),
      }) as unknown as RootNode['children'][number],
  );
const scene = (shapes: NodeShape[]) =>
  ({ id: '__root__', name: 'Menu', type: 'container', props: {}, children: tree(shapes) }) as unknown as RootNode;

describe('script key clashes', () => {
  it.each<[string, NodeShape[], [string, string, string][]]>([
    ['"a-b" and "a_b" both reached by the script', [{ id: 'a-b' }, { id: 'a_b' }], [['a_b', 'N a-b', 'N a_b']]],
    ['two ids that differ in other characters, one nested', [{ id: 'x.y', children: [{ id: 'x-y' }] }], [['x_y', 'N x.y', 'N x-y']]],
    [
      'a node always reached (particles) and a referenced one',
      [{ id: 'p-1', type: 'particles', ref: false }, { id: 'p_1' }],
      [['p_1', 'N p-1', 'N p_1']],
    ],
    ["a node named after the scene root's key", [{ id: 'root' }], [['root', 'Menu', 'N root']]],
    ['a clashing id the script never reaches', [{ id: 'a-b' }, { id: 'a_b', ref: false }], []],
    ['ids that stay distinct', [{ id: 'a-b' }, { id: 'a_c' }, { id: 'A_b' }], []],
    // The children of a scene instance are its scene's, not this one's.
    ['nodes inside embedded content', [{ id: 'sub', type: 'scene', props: { scenePath: 'x.oxsc' }, children: [{ id: 'sub' }] }], []],
  ])('%s', (_label, shapes, expected) => {
    expect(scriptKeyClashes(scene(shapes)).map(({ key, first, second }) => [key, first, second])).toEqual(expected);
  });
});
