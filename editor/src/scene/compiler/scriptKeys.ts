// How scene scripts reach nodes: `this.dom.<key>`, the key made from the node's id.
import type { SceneNode } from '../document/nodeTypes';
import { isPlainIdentifier, jsString, member } from './emit';

/** The key under which scripts reach a node: its id with characters outside [A-Za-z0-9_$] as "_". */
export const domKey = (id: string) => String(id).replace(/[^A-Za-z0-9_$]/g, '_');

/** `this.dom.<key>` of a mounted scene. */
export const domMember = (node: SceneNode) => member('this.dom', domKey(node.id));

/** The node on a scene being torn down, which may never have finished mounting. */
export function domRef(node: SceneNode): string {
  const key = domKey(node.id);
  return isPlainIdentifier(key) ? `this.dom?.${key}` : `this.dom?.[${jsString(key)}]`;
}
