// Checks a scene document must pass to work in the game, shared by the preview's validation and
// the build so that both refuse the same scenes.
import { domKey } from '../compiler/scriptKeys';
import { isExposed, ownNodes } from '../nodes';
import type { RootNode } from './nodeTypes';

/** Two nodes the scene script would reach under one `this.dom` key, by name. */
export interface ScriptKeyClash {
  key: string;
  first: string;
  second: string;
}

/**
 * Nodes whose ids differ but give the same script key ("a-b" and "a_b" both give "a_b"): the
 * compiled scene looks up and mounts only the first, so the second would silently never work.
 * The scene root holds the key "root".
 */
export function scriptKeyClashes(root: RootNode): ScriptKeyClash[] {
  const holders = new Map<string, string>([['root', root.name]]);
  const clashes: ScriptKeyClash[] = [];
  for (const node of ownNodes(root)) {
    if (!isExposed(node)) continue;
    const key = domKey(node.id);
    const first = holders.get(key);
    if (first === undefined) holders.set(key, node.name);
    else clashes.push({ key, first, second: node.name });
  }
  return clashes;
}

/** A clash as the build log words it. */
export const describeClash = ({ key, first, second }: ScriptKeyClash) =>
  `nodes "${first}" and "${second}" both become this.dom.${key} in the scene script; the second would never mount`;
