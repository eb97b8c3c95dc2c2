import { newSceneDocument } from '../../document/sceneDocument';
import type { RootNode, SceneNode } from '../../document/nodeTypes';

/**
 * A root from a compact outline: `['a', ['b', 'c']]` gives nodes a (holding b and c). Every node
 * is a container named and identified by its text, at 0, 0.
 */
export type Outline = (string | [string, Outline])[];

export function sceneFrom(outline: Outline): RootNode {
  const root = newSceneDocument('Scene').root;
  const build = (items: Outline): SceneNode[] =>
    items.map((item) => {
      const [name, children] = typeof item === 'string' ? [item, []] : item;
      return {
        ...newSceneDocument(name).root,
        id: name,
        name,
        props: {},
        children: build(children),
      } as SceneNode;
    });
  root.children = build(outline);
  return root;
}

/** The tree as an outline again, by id, to compare after an edit. */
export function outlineOf(node: SceneNode): Outline {
  return node.children.map((child) => (child.children.length ? [child.id, outlineOf(child)] : child.id));
}
