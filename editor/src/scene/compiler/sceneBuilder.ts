// Compiles a scene document into the script a built game loads: a scene object on top of the scene
// base with `render`, `onMounted`, `onUnmounted` and the author's script members. Pure: reads no files.
// This is the walk; what each node type adds comes from its descriptor's compiler hooks.
import type { RootNode, SceneNode, SceneNodeOf } from '../document/nodeTypes';
import { walkNodes } from '../document/nodeTypes';
import { normaliseNodeTypes } from '../document/sceneDocument';
import { keyFromPath } from '../document/sceneKey';
import { compileAnimator, type CompiledAnimator } from '../animation/compileAnimator';
import { compilerOf, descriptorOf, holdsChildren, isExposed, ownNodes, type CompileContext } from '../nodes';
import type { MountBucket } from '../nodes/descriptor';
import {
  assetPath,
  buildingCanvasRules,
  commentText,
  cssIdent,
  cssList,
  cssRule,
  cssUrl,
  escapeTemplate,
  groupRules,
  handlerCall,
  handlerListener,
  isPlainIdentifier,
  isSet,
  jsString,
  keyframeRules,
  num,
} from './emit';
import { domKey } from './scriptKeys';

export interface TextStyle {
  key: string;
  font?: string;
  css?: string[];
  groups?: { selector: string; css: string[] }[];
  animations?: { key: string; animation: string }[];
}

const T2 = '\t\t';
const T3 = '\t\t\t';

/** Scene compilation state: the CSS and statements gathered during the walk. */
class Compilation implements CompileContext {
  css: string[] = [];
  statements: string[] = [];
  lookups: string[] = [];
  readonly mountLines: Record<MountBucket, string[]> = { animators: [], particles: [], scene3d: [], spine: [], instances: [] };
  readonly unmountLines = { animators: [] as string[], players: [] as string[] };
  private usedVars = new Set(['root', 'style']);
  private wrappers = new Map<string, { mask: string[]; animation: string[] }>();
  /** CSS rules of mask layers, emitted in the mask image's block. */
  readonly maskRules = new Map<string, string>();
  private animators = new Map<SceneNode, CompiledAnimator>();
  readonly domKeys = new Set<string>(['root']);
  readonly nodeIds: ReadonlySet<string>;

  constructor(
    readonly styles: TextStyle[],
    readonly include3d: boolean,
    readonly includeSpine: boolean,
    nodes: SceneNode[],
    readonly assetUrl: (path: unknown) => string = builtAssetUrl,
    /** False for the editor's canvas, which places each element itself. */
    readonly placement = true,
  ) {
    this.nodeIds = new Set(nodes.map((node) => node.id));
  }

  /** A local variable for the node: its id's variable form when that is usable, otherwise made so. */
  variableFor(node: SceneNode): string {
    const base = domKey(node.id);
    let name = isPlainIdentifier(base) ? base : `node_${base}`;
    for (let n = 2; this.usedVars.has(name); n++) name = `node_${base}_${n}`;
    this.usedVars.add(name);
    return name;
  }

  textStyle(key: unknown): TextStyle | undefined {
    return key ? this.styles.find((style) => style.key === key) : undefined;
  }

  addWrapper(targetId: string, className: string, layer: 'mask' | 'animation') {
    const lists = this.wrappers.get(targetId) ?? { mask: [], animation: [] };
    lists[layer].push(className);
    this.wrappers.set(targetId, lists);
  }

  /** Wrapper layer classes of a node, outermost first: mask layers, then animation layers. */
  wrappersOf(id: string): string[] {
    const lists = this.wrappers.get(id);
    return lists ? [...lists.mask, ...lists.animation] : [];
  }

  addMaskRule(imageId: string, rule: string) {
    this.maskRules.set(imageId, rule);
  }

  animator(node: SceneNodeOf<'animator'>): CompiledAnimator {
    let compiled = this.animators.get(node);
    if (!compiled) this.animators.set(node, (compiled = compileAnimator(node)));
    return compiled;
  }

  mount(bucket: MountBucket, ...lines: string[]) {
    this.mountLines[bucket].push(...lines);
  }

  unmount(bucket: 'animators' | 'players', line: string) {
    this.unmountLines[bucket].push(line);
  }
}

const builtAssetUrl = (path: unknown) => cssUrl(assetPath(path));

/** The class a node's rules select it by, in the game and on the editor's canvas. */
export const nodeClass = (node: SceneNode) => `scene-${node.id}`;
/** The class of a scene's root element. */
export const rootClass = (sceneKey: string) => `${keyFromPath(sceneKey)}-container`;
const selectorOf = (node: SceneNode) => `.${cssIdent(nodeClass(node))}`;
const px = (value: unknown, unit: unknown, fallback = 0) => `${num(value, fallback)}${unit === '%' ? '%' : 'px'}`;

/* ---------- CSS ---------- */

function transformList(node: SceneNode): string[] {
  const list: string[] = [];
  const rotation = num(node.rotation, 0);
  const sx = num(node.scaleX, 1);
  const sy = num(node.scaleY, 1);
  if (rotation) list.push(`rotate(${rotation}deg)`);
  if (sx !== 1 || sy !== 1) list.push(`scale(${sx}, ${sy})`);
  if (num(node.skewX, 0)) list.push(`skewX(${num(node.skewX, 0)}deg)`);
  if (num(node.skewY, 0)) list.push(`skewY(${num(node.skewY, 0)}deg)`);
  return list;
}

function stateRules(node: SceneNode | RootNode, selectorBase: string): string[] {
  const states = node.props.states;
  if (!Array.isArray(states)) return [];
  return states
    .filter((state) => state && typeof state.name === 'string' && state.name)
    .map((state) => cssRule(`.${cssIdent(`${selectorBase}--${state.name}`)}`, cssList(state.css)));
}

/**
 * Where a node sits and how it is turned: position, size, opacity, z-index and transform. The
 * editor's canvas sets these on the dragged element alone, so a drag never restyles the scene.
 */
export function placementDeclarations(node: SceneNode, flowing: boolean): string[] {
  const d: string[] = [];
  if (flowing) d.push('position: relative;', 'flex-shrink: 0;');
  else d.push('position: absolute;', `left: ${px(node.x, node.xUnit)};`, `top: ${px(node.y, node.yUnit)};`);
  d.push(`width: ${px(node.w, node.wUnit)};`, `height: ${px(node.h, node.hUnit)};`);
  if (num(node.opacity, 1) < 1) d.push(`opacity: ${num(node.opacity, 1)};`);
  if (num(node.zIndex, 0) !== 0) d.push(`z-index: ${num(node.zIndex, 0)};`);
  const transforms = [...transformList(node), ...compilerOf(node).transforms(node)];
  if (transforms.length) d.push(`transform: ${transforms.join(' ')};`);
  if (num(node.originX, 50) !== 50 || num(node.originY, 50) !== 50)
    d.push(`transform-origin: ${num(node.originX, 50)}% ${num(node.originY, 50)}%;`);
  return d;
}

function nodeCss(node: SceneNode, state: Compilation, flowing: boolean): string {
  const hooks = compilerOf(node);
  const d: string[] = [];
  // Embedded content takes the pointer itself; the box it sits in must not catch it.
  d.push(holdsChildren(node) ? 'pointer-events: auto;' : 'pointer-events: none;');
  if (state.placement) d.push(...placementDeclarations(node, flowing));
  if (node.userSelect !== false) d.push('user-select: none;');
  d.push(...hooks.declarations(node, state));
  d.push(...cssList(node.props.css));

  const selector = selectorOf(node);
  const rules = [
    cssRule(selector, d),
    ...hooks.leadingRules(node, selector, state),
    ...groupRules(selector, node.props.groups),
    ...stateRules(node, nodeClass(node)),
    ...hooks.trailingRules(node, selector, state),
  ];
  const mask = state.maskRules.get(node.id);
  if (mask) rules.push(mask);
  return rules.join('\n');
}

function rootCss(root: RootNode, key: string, assetUrl: (path: unknown) => string): string {
  const p = root.props ?? {};
  const rootClass = `${key}-container`;
  const d = ['position: absolute;', 'inset: 0;', 'overflow: visible;', 'pointer-events: none;'];
  if (isSet(p.bgColor)) d.push(`background-color: ${p.bgColor};`);
  if (isSet(p.bgImage)) d.push(`background-image: ${assetUrl(p.bgImage)}; background-size: cover; background-position: center;`);
  d.push(...cssList(p.css));
  const selector = `.${cssIdent(rootClass)}`;
  return [cssRule(selector, d), ...groupRules(selector, p.groups), ...keyframeRules(p.animations), ...stateRules(root, rootClass)].join(
    '\n',
  );
}

/* ---------- statements ---------- */

function eventStatements(node: SceneNode, v: string): string[] {
  const out: string[] = [];
  for (const entry of Array.isArray(node.props.events) ? node.props.events : []) {
    if (!entry?.event) continue;
    handlerListener(v, String(entry.event), handlerCall(entry.handler, [], ['e']), out);
  }
  return out;
}

/* ---------- the walk ---------- */

function compileChildren(parent: SceneNode | RootNode, parentVar: string, state: Compilation, flowing: boolean) {
  for (const child of parent.children ?? []) {
    const outer = compileNode(child, state, flowing);
    state.statements.push(`${parentVar}.appendChild(${outer});`);
  }
}

function compileNode(node: SceneNode, state: Compilation, flowing: boolean): string {
  const hooks = compilerOf(node);
  const v = state.variableFor(node);
  state.css.push(nodeCss(node, state, flowing));

  const s = state.statements;
  s.push('', `// ${commentText(node.name)}`, `const ${v} = document.createElement(${jsString(hooks.element(node))});`);
  s.push(`${v}.className = ${jsString(nodeClass(node) + (node.visible === false ? ' ox-hidden' : ''))};`);
  s.push(`${v}.dataset.nodeId = ${jsString(node.id)};`);
  s.push(...hooks.statements(node, v, state), ...eventStatements(node, v), ...hooks.behaviour(node, v, state));
  if (isExposed(node)) {
    const key = domKey(node.id);
    // A second node under the same key would never mount; validation refuses such scenes.
    if (!state.domKeys.has(key)) {
      state.domKeys.add(key);
      state.lookups.push(`${isPlainIdentifier(key) ? key : jsString(key)}: root.querySelector(${jsString(selectorOf(node))}),`);
      hooks.mount(node, state);
    }
  }
  if (holdsChildren(node)) compileChildren(node, hooks.childTarget(node, v, state), state, hooks.childrenFlow(node));

  const wrappers = state.wrappersOf(node.id);
  let outer = v;
  for (let i = wrappers.length - 1; i >= 0; i--) {
    const wrapper = `${v}_pW${i}`;
    s.push(
      `const ${wrapper} = document.createElement("div");`,
      `${wrapper}.className = ${jsString(wrappers[i])};`,
      `${wrapper}.appendChild(${outer});`,
    );
    outer = wrapper;
  }
  return outer;
}

/** The scene's initial `vars`: every declared key with its default, file paths as built names. */
function initialVars(root: RootNode): Record<string, unknown> {
  const vars: Record<string, unknown> = {};
  for (const entry of Array.isArray(root.props?.sceneVars) ? root.props.sceneVars : []) {
    if (!entry?.key) continue;
    const value = entry.default ?? null;
    vars[entry.key] = entry.type === 'file' && typeof value === 'string' ? assetPath(value) : value;
  }
  return vars;
}

const audioName = (path: unknown) => keyFromPath(assetPath(path));

export function sceneBuilder(
  sceneRoot: RootNode,
  sceneKey: string,
  styles: TextStyle[] = [],
  include3d = false,
  includeSpine = false,
): string {
  // A JSON copy: the editor hands in reactive documents, which structured cloning refuses.
  return compileOwnedScene(JSON.parse(JSON.stringify(sceneRoot)) as RootNode, sceneKey, styles, include3d, includeSpine);
}

/**
 * `sceneBuilder` without the copy, for a root the caller has just parsed and gives up: the
 * compiler normalises it in place. Copying a large scene costs as much as a fifth of compiling it.
 */
export function compileOwnedScene(
  sceneRoot: RootNode,
  sceneKey: string,
  styles: TextStyle[] = [],
  include3d = false,
  includeSpine = false,
): string {
  const root = normaliseNodeTypes(sceneRoot);
  root.props ??= {};
  const key = keyFromPath(sceneKey);
  const nodes = ownNodes(root);
  for (const node of nodes) node.props ??= {};
  const state = new Compilation(Array.isArray(styles) ? styles : [], include3d, includeSpine, nodes);
  for (const node of nodes) compilerOf(node).collect(node, state);
  state.css.push(rootCss(root, key, state.assetUrl));
  compileChildren(root, 'root', state, false);

  const scene = `window.scenes[${jsString(key)}]`;
  const script = typeof root.props.script === 'string' ? root.props.script.trim() : '';
  const mount = state.mountLines;
  const usesModules = mount.particles.length || mount.scene3d.length || mount.spine.length;
  const mountCode = [
    ...mount.animators,
    // Module scripts run after the classic ones; they have all run once the document is parsed.
    ...(usesModules
      ? [
          'if (document.readyState === "loading") await new Promise((resolve) => document.addEventListener("DOMContentLoaded", resolve, { once: true }));',
        ]
      : []),
    ...mount.particles,
    ...mount.scene3d,
    ...mount.spine,
    ...mount.instances,
  ];
  if (root.props.music) mountCode.push(`AudioManager.PlayMusic(${jsString(audioName(root.props.music))});`);
  if (root.props.ambient) mountCode.push(`AudioManager.PlayAmbient(${jsString(audioName(root.props.ambient))});`);

  const lines = [
    `${scene} = Object.assign(Object.create(window.scenes.sceneBase ?? {}), {`,
    `\tvars: ${JSON.stringify(initialVars(root))},`,
    '',
    '\tdom: null,',
    '',
    '\t/* =========================',
    `${T2}RENDER`,
    '\t========================= */',
    '\trender() {',
    `${T2}const root = document.createElement("div");`,
    `${T2}root.className = ${jsString(`${key}-container`)};`,
    `${T2}root.dataset.nodeId = "__root__";`,
    '',
    `${T2}const style = document.createElement("style");`,
    `${T2}style.textContent = \``,
    escapeTemplate(state.css.join('\n')),
    `${T2}\`;`,
    `${T2}root.appendChild(style);`,
    ...state.statements.map((line) => (line ? T2 + line : line)),
    '',
    `${T2}return root;`,
    '\t},',
    '',
    '\t/* =========================',
    `${T2}ON MOUNTED`,
    '\t========================= */',
    '\tasync onMounted(root) {',
    `${T2}this.root = root;`,
    `${T2}this.attachedScenes = [];`,
    `${T2}this.dom = {`,
    `${T3}root,`,
    ...state.lookups.map((line) => T3 + line),
    `${T2}};`,
    `${T2}this._setupDomHelpers();`,
    ...mountCode.map((line) => T2 + line),
    '\t},',
    '\tonUnmounted() {',
    `${T2}this.onExit?.();`,
    // Instances go down with everything they started, not only their exit hook.
    `${T3}for (const scene of this.attachedScenes ?? []) scene.onUnmounted?.();`,
    ...[...state.unmountLines.animators, ...state.unmountLines.players].map((line) => T3 + line),
    '\t},',
    ...(script ? script.split('\n').map((line) => `\t${line}`) : ['\tstate: {}']),
    '});',
    '',
    `SceneManager.Register(${jsString(key)}, ${scene});`,
    '',
  ];
  return lines.join('\n');
}

export interface CanvasStyleOptions {
  styles?: TextStyle[];
  /** A project file as a CSS `url()` the page can load. */
  assetUrl: (path: unknown) => string;
  important?: boolean;
}

/**
 * The compiled scene's CSS for the editor's canvas: every rule the game's scene has, in the same
 * order, less the nodes' placement (`placementDeclarations`), which the canvas sets per element.
 * With `important`, every declaration is marked important (keyframes excepted) and
 * "pointer-events: none" is dropped. Reads the root as loading left it (normalised) and changes
 * nothing in such a root.
 */
export function canvasStyleSheet(root: RootNode, sceneKey: string, options: CanvasStyleOptions): string {
  return options.important ? buildingCanvasRules(() => canvasRules(root, sceneKey, options)) : canvasRules(root, sceneKey, options);
}

function canvasRules(root: RootNode, sceneKey: string, options: CanvasStyleOptions): string {
  const nodes = ownNodes(root);
  const state = new Compilation(options.styles ?? [], false, false, nodes, options.assetUrl, false);
  for (const node of nodes) {
    node.props ??= {};
    compilerOf(node).collect(node, state);
  }
  state.css.push(rootCss(root, keyFromPath(sceneKey), state.assetUrl));
  const walk = (parent: SceneNode | RootNode, flowing: boolean) => {
    for (const child of parent.children ?? []) {
      state.css.push(nodeCss(child, state, flowing));
      if (holdsChildren(child)) walk(child, compilerOf(child).childrenFlow(child));
    }
  };
  walk(root, false);
  return state.css.join('\n');
}

/** The file each node plays through `module` (3D scenes, Spine skeletons), for the build's warning when the module is off. */
export function moduleReferences(root: SceneNode | RootNode, module: '3d' | 'spine'): string[] {
  const paths: string[] = [];
  walkNodes(root, (node) => {
    const content = descriptorOf(node.type)?.module === module ? compilerOf(node).moduleContent(node) : null;
    if (content) paths.push(content);
  });
  return paths;
}
