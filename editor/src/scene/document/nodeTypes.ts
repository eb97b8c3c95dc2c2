// The record every scene node shares, the document around it and walking the tree. Each type's own
// props, defaults, inspector fields and compiler hooks live in its module under `scene/nodes/`.
import type { NodeType, PropsByType } from '../nodes';

export type Unit = 'px' | '%';

export interface KeyframeSet {
  key: string;
  animation: string;
}

/** Props any node may carry besides its type's own (all optional). */
export interface CommonProps {
  css?: string[];
  groups?: { selector: string; css: string[] }[];
  states?: { name: string; css: string[] }[];
  events?: { event: string; handler: string }[];
  referenceable?: boolean;
  /** Keyframe sets of older files; loading moves them to the root. */
  animations?: KeyframeSet[];
}

interface NodeFields {
  name: string;
  id: string;
  visible: boolean;
  userSelect?: boolean;
  x: number;
  y: number;
  xUnit?: Unit;
  yUnit?: Unit;
  w: number;
  h: number;
  wUnit?: Unit;
  hUnit?: Unit;
  rotation: number;
  scaleX: number;
  scaleY: number;
  skewX: number;
  skewY: number;
  originX: number;
  originY: number;
  opacity: number;
  zIndex: number;
  children: SceneNode[];
  locked?: boolean;
}

/**
 * A node of one type. Its props are those the type's module declares, each possibly missing from
 * a file, and the common ones; props a file holds beyond them are kept as they are.
 */
export type SceneNodeOf<T extends NodeType> = NodeFields & { type: T; props: Partial<PropsByType[T]> & CommonProps };

export type SceneNode = { [T in NodeType]: SceneNodeOf<T> }[NodeType];

export interface SceneVar {
  key: string;
  type: 'string' | 'number' | 'bool' | 'file';
  default?: unknown;
  fileType?: string;
}

/** Scene-wide props, held by the root. */
export interface RootProps extends CommonProps {
  bgColor?: string;
  bgImage?: string;
  music?: string;
  ambient?: string;
  subScene?: boolean;
  script?: string;
  scriptRef?: string;
  sceneVars?: SceneVar[];
}

export type RootNode = NodeFields & { type: 'container'; props: RootProps };

export interface SceneDocument {
  version: 1;
  name: string;
  description: string;
  refImage: { path: string };
  root: RootNode;
}

export const ROOT_ID = '__root__';

export const nodeEventNames = [
  'click',
  'mouseenter',
  'mouseleave',
  'mousedown',
  'mouseup',
  'contextmenu',
  'focus',
  'blur',
  'keydown',
  'keyup',
];

const handlerPattern = /^([A-Za-z_$][\w$]*)\s*(?:\(([\s\S]*)\))?$/;

/** Splits "onOptionClick(2)" into name and argument text; null for anything that is not a reference. */
export function parseHandler(value: unknown): { name: string; args: string } | null {
  if (typeof value !== 'string') return null;
  const match = handlerPattern.exec(value.trim());
  if (!match) return null;
  return { name: match[1]!, args: (match[2] ?? '').trim() };
}

/** Visits every node below (and including) `node`, parents first. */
export function walkNodes(node: SceneNode, visit: (node: SceneNode, parent: SceneNode | null) => void, parent: SceneNode | null = null) {
  visit(node, parent);
  for (const child of node.children ?? []) walkNodes(child, visit, node);
}
