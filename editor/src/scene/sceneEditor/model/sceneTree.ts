// Edits of the scene tree: adding, deleting, duplicating, moving by drag and drop, converting a
// node into a scene of its own and turning dropped files into nodes. The tree is edited in place
// (the canvas and the store share it); each function says what it changed.
import type { AnimatorData } from '../../animation/clips';
import { generateNodeId, makeNode } from '../../document/sceneDocument';
import { ROOT_ID, walkNodes, type RootNode, type SceneDocument, type SceneNode } from '../../document/nodeTypes';
import { descriptorOf, holdsChildren, nodeDescriptors, type NodeType } from '../../nodes';

export type DropPosition = 'before' | 'after' | 'inside';

/** The node with this id and its parent (null for the root), or null when it is not in the tree. */
export function locate(root: SceneNode, id: string): { node: SceneNode; parent: SceneNode | null } | null {
  if (root.id === id) return { node: root, parent: null };
  const stack: SceneNode[] = [root];
  while (stack.length) {
    const parent = stack.pop()!;
    for (const child of parent.children ?? []) {
      if (child.id === id) return { node: child, parent };
      stack.push(child);
    }
  }
  return null;
}

/** Whether `id` names `node` or a node below it. */
export function contains(node: SceneNode, id: string): boolean {
  let found = false;
  walkNodes(node, (each) => {
    if (each.id === id) found = true;
  });
  return found;
}

/** Types offered under "Add Object": the module types only while their module is on. */
export function addableTypes(enabledModules: Readonly<Record<string, boolean>>): NodeType[] {
  return (Object.keys(nodeDescriptors) as NodeType[]).filter((type) => {
    const module = nodeDescriptors[type].module;
    return module === null || enabledModules[module] === true;
  });
}

/** Scene, 3D-scene and Spine nodes show another file's content: nothing is added into them, nor converted. */
export const showsOtherFile = (node: SceneNode) => descriptorOf(node.type)?.embeds === true;

/** Adds a new node of `type` at the end of `parent`'s children, stepped by 20 px per earlier child. */
export function addNode(root: RootNode, parent: SceneNode, type: NodeType): SceneNode {
  const offset = 40 + 20 * parent.children.length;
  const node = makeNode(type, root, offset, offset);
  parent.children.push(node);
  return node;
}

/** Removes the node and its subtree; false for the root or a node not in the tree. */
export function deleteNode(root: RootNode, id: string): boolean {
  const found = locate(root, id);
  if (!found?.parent) return false;
  found.parent.children.splice(found.parent.children.indexOf(found.node), 1);
  return true;
}

function freeName(base: string, taken: Set<string>): string {
  let name = base;
  for (let n = 1; taken.has(name); n++) name = `${base} ${n}`;
  taken.add(name);
  return name;
}

/**
 * Copies the node with its subtree right after it: new ids, unique names, not referenceable, the
 * top copy 20 px right and down. Animator tracks aimed at copied nodes follow the copies; tracks
 * aimed outside the copy animate the animator itself. Returns the copy, or null for the root.
 */
export function duplicateNode(root: RootNode, id: string): SceneNode | null {
  const found = locate(root, id);
  if (!found?.parent) return null;
  const copy = JSON.parse(JSON.stringify(found.node)) as SceneNode;
  const taken = new Set<string>();
  walkNodes(root, (node) => taken.add(node.name));
  const newIds = new Map<string, string>();
  walkNodes(copy, (node) => {
    const newId = generateNodeId(node.type);
    newIds.set(node.id, newId);
    node.id = newId;
    node.name = freeName(node.name, taken);
    node.props.referenceable = false;
  });
  walkNodes(copy, (node) => {
    if (node.type !== 'animator') return;
    const data = node.props.animatedProperties as AnimatorData | undefined;
    for (const clip of data?.clips ?? []) {
      for (const track of clip.properties) {
        if (track.targetNodeId) track.targetNodeId = newIds.get(track.targetNodeId) ?? null;
      }
    }
  });
  copy.x += 20;
  copy.y += 20;
  found.parent.children.splice(found.parent.children.indexOf(found.node) + 1, 0, copy);
  return copy;
}

/** Where a pointer over a row drops: the top and bottom 28 % are beside the row, the rest inside it. */
export function dropPosition(offsetY: number, rowHeight: number): DropPosition {
  if (offsetY < rowHeight * 0.28) return 'before';
  if (offsetY > rowHeight * 0.72) return 'after';
  return 'inside';
}

/** Where a node lands when put at `position` of the target: its new parent and index. */
function landing(root: RootNode, targetId: string, position: DropPosition): { parent: SceneNode; index: number } | null {
  if (targetId === ROOT_ID) return { parent: root, index: position === 'before' ? 0 : root.children.length };
  const target = locate(root, targetId);
  if (!target?.parent) return null;
  if (position === 'inside' && holdsChildren(target.node)) return { parent: target.node, index: 0 };
  const index = target.parent.children.indexOf(target.node);
  return { parent: target.parent, index: position === 'before' ? index : index + 1 };
}

/**
 * Moves a node to a place in the tree. Dropping a node on itself or on one of its own descendants
 * changes nothing (it would leave the tree), and neither does dropping the root. Returns the new
 * parent (to expand it), or null when nothing moved.
 */
export function moveNode(root: RootNode, nodeId: string, targetId: string, position: DropPosition): SceneNode | null {
  const moving = locate(root, nodeId);
  if (!moving?.parent || contains(moving.node, targetId)) return null;
  const place = landing(root, targetId, position);
  if (!place) return null;
  const from = moving.parent.children.indexOf(moving.node);
  moving.parent.children.splice(from, 1);
  // Removing the node shifted its later siblings up by one.
  const index = place.parent === moving.parent && from < place.index ? place.index - 1 : place.index;
  place.parent.children.splice(index, 0, moving.node);
  return place.parent;
}

/**
 * Inserts a node created from a drop at `position` of the target row (the root row puts it at the
 * end of the root's children); returns its parent.
 */
export function insertNode(root: RootNode, node: SceneNode, targetId: string, position: DropPosition): SceneNode {
  const place = landing(root, targetId, position) ?? { parent: root, index: root.children.length };
  place.parent.children.splice(place.index, 0, node);
  return place.parent;
}

// Instances keep what places and shows the node, so the converted scene sits where the node was.
const keptByInstance = [
  'id',
  'name',
  'visible',
  'locked',
  'x',
  'y',
  'xUnit',
  'yUnit',
  'w',
  'h',
  'wUnit',
  'hUnit',
  'rotation',
  'scaleX',
  'scaleY',
  'skewX',
  'skewY',
  'originX',
  'originY',
  'opacity',
  'zIndex',
] as const;

/**
 * "Convert to Scene" as data: the new scene document, holding a copy of the node at 0, 0, and the
 * instance of `scenePath` that replaces the node, keeping its identity and placement.
 */
export function convertToScene(node: SceneNode, name: string, scenePath: string): { doc: SceneDocument; instance: SceneNode } {
  const copy = JSON.parse(JSON.stringify(node)) as SceneNode;
  copy.x = 0;
  copy.y = 0;
  const sceneRoot = makeNode('container', null, 0, 0) as unknown as RootNode;
  Object.assign(sceneRoot, { id: ROOT_ID, name, w: node.w, h: node.h, props: { overflow: 'visible' }, children: [copy] });
  const instance = makeNode('scene', null);
  const record = instance as unknown as Record<string, unknown>;
  for (const key of keptByInstance) {
    if (key in node) record[key] = (node as unknown as Record<string, unknown>)[key];
  }
  instance.props = { ...instance.props, scenePath };
  return { doc: { version: 1, name, description: '', refImage: { path: '' }, root: sceneRoot }, instance };
}

/** Replaces a node in place by another; false when the node is not below the root. */
export function replaceNode(root: RootNode, id: string, replacement: SceneNode): boolean {
  const found = locate(root, id);
  if (!found?.parent) return false;
  found.parent.children.splice(found.parent.children.indexOf(found.node), 1, replacement);
  return true;
}

const imageExtensions = new Set(['png', 'jpg', 'jpeg', 'bmp', 'avif', 'gif', 'webp', 'svg']);
const extensionOf = (path: string) => /\.([^./]+)$/.exec(path)?.[1]?.toLowerCase() ?? '';

/** What a file dropped from the file manager becomes; null for files that make no node (here). */
export function nodeTypeForFile(
  path: string,
  enabledModules: Readonly<Record<string, boolean>>,
): 'image' | 'scene' | 'scene3d' | 'spine' | null {
  const extension = extensionOf(path);
  if (imageExtensions.has(extension)) return 'image';
  if (extension === 'oxsc') return 'scene';
  if (extension === 'ox3d') return enabledModules['3d'] === true ? 'scene3d' : null;
  if (['json', 'skel', 'atlas'].includes(extension)) return enabledModules.spine === true ? 'spine' : null;
  return null;
}

/** The node a dropped file makes, at a point; scene instances still need their cycle check and fit. */
export function nodeForFile(root: RootNode, path: string, type: 'image' | 'scene' | 'scene3d' | 'spine', x: number, y: number): SceneNode {
  const node = makeNode(type, root, Math.round(x), Math.round(y));
  const props = node.props as Record<string, unknown>;
  if (type === 'image') props.src = path;
  else if (type === 'scene') props.scenePath = path;
  else if (type === 'scene3d') props.scene3dPath = path;
  else props[extensionOf(path) === 'atlas' ? 'spineAtlasPath' : 'spineSkeletonPath'] = path;
  return node;
}
