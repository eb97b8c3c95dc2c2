// Scene documents (".oxsc"): new scenes and nodes, reading older files into today's form, and the
// text written back.
import { parse } from 'acorn';
import { normaliseAnimatorData } from '../animation/clips';
import { descriptorOf } from '../nodes';
import { ROOT_ID, walkNodes, type RootNode, type SceneDocument, type SceneNode } from './nodeTypes';

export const DEFAULT_DISPLAY = { width: 1280, height: 720 };

/** "tex-b0474087-da68": the type's first three letters and 13 characters of a UUID. */
export const generateNodeId = (type: string) => `${type.slice(0, 3)}-${crypto.randomUUID().slice(0, 13)}`;

/** The name itself when free, else the first free "name 1", "name 2", … */
export function uniqueName(base: string, root: SceneNode | null): string {
  const taken = new Set<string>();
  if (root) walkNodes(root, (node) => taken.add(node.name));
  if (!taken.has(base)) return base;
  for (let n = 1; ; n++) if (!taken.has(`${base} ${n}`)) return `${base} ${n}`;
}

/** A readable id typed by the user: lower case, spaces as "_", only a-z, 0-9, "_" and "-". */
export const normaliseReferenceId = (text: string) =>
  text
    .toLowerCase()
    .replace(/ /g, '_')
    .replace(/[^a-z0-9_-]/g, '');

// Where every new node and root starts: not rotated, scaled or skewed, turning about its centre.
const untransformed = { rotation: 0, scaleX: 1, scaleY: 1, skewX: 0, skewY: 0, originX: 50, originY: 50, opacity: 1, zIndex: 0 };

export function makeNode(type: string, root: SceneNode | null, x = 40, y = 40): SceneNode {
  const descriptor = descriptorOf(type);
  if (!descriptor) throw new Error(`Unknown node type: ${type}`);
  const { w, h } = descriptor.size;
  return {
    name: uniqueName(type, root),
    id: generateNodeId(type),
    type: descriptor.type,
    visible: true,
    userSelect: true,
    x,
    y,
    w,
    h,
    ...untransformed,
    props: descriptor.defaults(),
    children: [],
  } as SceneNode;
}

function emptyRoot(name = 'Scene', display = DEFAULT_DISPLAY): RootNode {
  return {
    name,
    id: ROOT_ID,
    type: 'container',
    visible: true,
    userSelect: true,
    x: 0,
    y: 0,
    w: display.width,
    h: display.height,
    ...untransformed,
    props: {},
    children: [],
  };
}

export function newSceneDocument(name: string, display = DEFAULT_DISPLAY): SceneDocument {
  const root = emptyRoot(name, display);
  root.props = { bgColor: 'rgba(1, 1, 1, 0)' };
  return { version: 1, name, description: '', refImage: { path: '' }, root };
}

const isObject = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null && !Array.isArray(value);

/** Legacy "nineslice" nodes become nine-sliced images; the compiler and the loader share this. */
export function normaliseNodeTypes<N extends SceneNode | RootNode>(root: N): N {
  walkNodes(root, (node) => {
    // A type no longer in the union, so read as text.
    if ((node.type as string) !== 'nineslice') return;
    const image = node as SceneNode & { type: 'image' };
    image.type = 'image';
    image.props = { objectFit: 'contain', alt: '', flipH: false, flipV: false, ...node.props, nineslice: true };
  });
  return root;
}

/**
 * Brings a parsed file to today's form: legacy node types, transform fields, animator clips, and
 * keyframe sets moved from nodes to the root. Anything unusable gives the empty scene.
 */
export function normaliseSceneDocument(parsed: unknown, warn: (message: string) => void = console.warn): SceneDocument {
  if (!isObject(parsed)) return { version: 1, name: '', description: '', refImage: { path: '' }, root: emptyRoot() };
  const root = { ...emptyRoot(), ...(isObject(parsed.root) ? parsed.root : {}) } as RootNode;
  root.id = ROOT_ID;
  if (!isObject(root.props)) root.props = {};
  const walk = (node: SceneNode) => {
    if (!isObject(node.props)) node.props = {};
    if (!Array.isArray(node.children)) node.children = [];
    node.children = node.children.filter(isObject) as SceneNode[];
    node.children.forEach(walk);
  };
  walk(root);
  normaliseNodeTypes(root);
  const rootAnimations: { key: string; animation: string }[] = Array.isArray(root.props.animations) ? root.props.animations : [];
  walkNodes(root, (node) => {
    node.scaleX ??= 1;
    node.scaleY ??= 1;
    node.skewX ??= 0;
    node.skewY ??= 0;
    node.originX ??= 50;
    node.originY ??= 50;
    if (node.type === 'animator') node.props.animatedProperties = normaliseAnimatorData(node.props.animatedProperties);
    if (node === root || !Array.isArray(node.props.animations)) return;
    for (const set of node.props.animations) {
      const earlier = rootAnimations.find((entry) => entry.key === set?.key);
      if (!earlier) rootAnimations.push(set);
      else if (earlier.animation !== set.animation) {
        warn(`Duplicate animation key "${set.key}" on node "${node.id}" dropped in favor of an earlier definition.`);
      }
    }
    node.props.animations = [];
  });
  if (rootAnimations.length) root.props.animations = rootAnimations;
  return {
    version: 1,
    name: typeof parsed.name === 'string' ? parsed.name : '',
    description: typeof parsed.description === 'string' ? parsed.description : '',
    refImage: isObject(parsed.refImage) && typeof parsed.refImage.path === 'string' ? { path: parsed.refImage.path } : { path: '' },
    root,
  };
}

export function loadSceneText(text: string | null): SceneDocument {
  let parsed: unknown;
  try {
    parsed = text === null ? null : JSON.parse(text);
  } catch {
    parsed = null;
  }
  return normaliseSceneDocument(parsed);
}

export function serialiseScene(doc: SceneDocument): string {
  const { version, name, description, refImage, root } = doc;
  return JSON.stringify({ version, name, description, refImage, root }, null, 2);
}

/** What goes before a scene script to make it a program: positions in the program are this much past the script's. */
export const sceneScriptOpening = '({\n';

/** A scene script as the program it must parse as: the body of an object literal, as in a compiled scene. */
export const sceneScriptProgram = (script: string) => `${sceneScriptOpening}${script}\n})`;

/**
 * Why the script does not parse as the body of an object literal (the form scene scripts take in
 * a compiled scene), or null when it does. `message` gives the place as the script's own line and
 * column, so the author finds it; `pos` is the parser's offset in the wrapped program, if it gave one.
 */
export function sceneScriptProblem(script: string): { message: string; pos: number | null } | null {
  try {
    parse(sceneScriptProgram(script), { ecmaVersion: 'latest' });
    return null;
  } catch (error) {
    const { message, loc, pos } = error as Error & { loc?: { line: number; column: number }; pos?: number };
    const at = typeof pos === 'number' ? pos : null;
    if (!loc) return { message, pos: at };
    const text = message.replace(/ \(\d+:\d+\)$/, '');
    const line = loc.line - 1;
    if (line > script.split('\n').length) return { message: `${text} (at the end of the script)`, pos: at };
    return { message: `${text} (line ${Math.max(line, 1)}, column ${loc.column + 1})`, pos: at };
  }
}

/** Null when the script parses (see `sceneScriptProblem`), else the parser's message: the build's check. */
export const checkSceneScript = (script: string): string | null => sceneScriptProblem(script)?.message ?? null;

/** Refits an instance to its scene's content extent; false when the scene has no visible content. */
export function fitInstanceToContent(instance: SceneNode, sceneRoot: SceneNode): boolean {
  let maxX = -Infinity;
  let maxY = -Infinity;
  const visit = (node: SceneNode, ox: number, oy: number, pw: number, ph: number) => {
    for (const child of node.children ?? []) {
      const x = ox + lengthInPx(child.x ?? 0, child.xUnit, pw);
      const y = oy + lengthInPx(child.y ?? 0, child.yUnit, ph);
      const w = lengthInPx(child.w ?? 0, child.wUnit, pw);
      const h = lengthInPx(child.h ?? 0, child.hUnit, ph);
      if (child.visible !== false && child.type !== 'marker') {
        maxX = Math.max(maxX, x + w);
        maxY = Math.max(maxY, y + h);
      }
      visit(child, x, y, w, h);
    }
  };
  visit(sceneRoot, 0, 0, sceneRoot.w ?? DEFAULT_DISPLAY.width, sceneRoot.h ?? DEFAULT_DISPLAY.height);
  if (maxX === -Infinity) {
    console.warn('[fitInstanceToContent] no content extent found');
    return false;
  }
  instance.w = Math.ceil(maxX);
  instance.h = Math.ceil(maxY);
  instance.wUnit = 'px';
  instance.hUnit = 'px';
  return true;
}

/** A length in px: percent lengths are shares of the parent's size (width for x/w, height for y/h). */
export const lengthInPx = (value: number, unit: unknown, parentSize: number) => (unit === '%' ? (value / 100) * parentSize : value);

/** A px length expressed in `unit`, so switching units neither moves nor resizes the node. */
export function lengthIn(px: number, unit: unknown, parentSize: number): number {
  if (unit !== '%') return px;
  return parentSize === 0 ? 0 : (px / parentSize) * 100;
}

/**
 * Gives a node a readable id typed by the user. An empty or unchanged id is ignored; one that
 * another node uses is refused with the dialog's title and message.
 */
export function setReferenceId(root: SceneNode, node: SceneNode, typed: string): { title: string; message: string } | null {
  const id = normaliseReferenceId(typed);
  if (!id || id === node.id) return null;
  let taken = false;
  walkNodes(root, (other) => {
    if (other !== node && other.id === id) taken = true;
  });
  if (taken || id === ROOT_ID) return { title: 'Cannot Set Reference', message: `Another node already uses the ID "${id}".` };
  node.id = id;
  node.props.referenceable = true;
  return null;
}
