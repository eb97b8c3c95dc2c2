// Compiles a scene document into the script a built game loads: a scene object on top of the scene
// base with `render`, `onMounted`, `onUnmounted` and the author's script members. Pure: reads no files.
import type { SceneNode } from '../document/nodeTypes';
import { leafTypes, walkNodes } from '../document/nodeTypes';
import { normaliseNodeTypes } from '../document/sceneDocument';
import { compileAnimator, type AnimatorLayer } from '../animation/compileAnimator';
import { normaliseAnimatorData } from '../animation/clips';
import {
  assetPath, commentText, cssIdent, cssList, cssRule, cssString, cssUrl, escapeTemplate, handlerCall, isPlainIdentifier,
  jsString, keyframesRule, member, num,
} from './emit';
import { keyFromPath } from '../document/sceneKey';

export interface TextStyle {
  key: string;
  font?: string;
  css?: string[];
  groups?: { selector: string; css: string[] }[];
  animations?: { key: string; animation: string }[];
}

const T2 = '\t\t';
const T3 = '\t\t\t';

const elementOf: Record<string, string> = {
  container: 'div', text: 'div', image: 'img', video: 'video', button: 'button', slider: 'input', checkbox: 'label',
  textinput: 'input', scene: 'div', scene3d: 'canvas', spine: 'div', marker: 'div', animator: 'div', particles: 'canvas',
};

/** Scene compilation state: the CSS and statements gathered during the walk. */
class Compilation {
  css: string[] = [];
  statements: string[] = [];
  lookups: string[] = [];
  mount = { animators: [] as string[], particles: [] as string[], scene3d: [] as string[], spine: [] as string[], instances: [] as string[] };
  unmount: string[] = [];
  private usedVars = new Set(['root', 'style']);
  /** Wrapper layer classes per target node id: mask layers first, then animation layers. */
  wrappers = new Map<string, string[]>();
  /** CSS rules of mask layers, emitted in the mask image's block. */
  maskRules = new Map<string, string>();
  domKeys = new Set<string>(['root']);

  constructor(
    readonly styles: TextStyle[],
    readonly include3d: boolean,
    readonly includeSpine: boolean,
  ) {}

  /** A local variable for the node: its id's variable form when that is usable, otherwise made so. */
  variableFor(node: SceneNode): string {
    const base = domKey(node.id);
    let name = isPlainIdentifier(base) ? base : `node_${base}`;
    for (let n = 2; this.usedVars.has(name); n++) name = `node_${base}_${n}`;
    this.usedVars.add(name);
    return name;
  }
}

/** The key under which scripts reach a node: its id with characters outside [A-Za-z0-9_$] as "_". */
export const domKey = (id: string) => String(id).replace(/[^A-Za-z0-9_$]/g, '_');

/** The node on a scene being torn down, which may never have finished mounting. */
const domRef = (key: string) => (isPlainIdentifier(key) ? `this.dom?.${key}` : `this.dom?.[${jsString(key)}]`);

const nodeClass = (node: SceneNode) => `scene-${node.id}`;
const selectorOf = (node: SceneNode) => `.${cssIdent(nodeClass(node))}`;
const px = (value: unknown, unit: unknown, fallback = 0) => `${num(value, fallback)}${unit === '%' ? '%' : 'px'}`;
const isSet = (value: unknown) => value !== undefined && value !== null && value !== '';

function addWrapper(state: Compilation, targetId: string, className: string) {
  const list = state.wrappers.get(targetId) ?? [];
  list.push(className);
  state.wrappers.set(targetId, list);
}

/* ---------- masks ---------- */

function maskDeclarations(image: SceneNode): string[] {
  const fit = image.props.objectFit;
  const [size, repeat, position] =
    fit === 'cover' ? ['cover', 'no-repeat', 'center']
      : fit === 'fill' ? ['100% 100%', 'no-repeat', 'center']
        : fit === 'none' ? ['auto', 'no-repeat', 'center']
          : fit === 'tile' ? ['auto', 'repeat', '0% 0%']
            : ['contain', 'no-repeat', 'center'];
  const url = cssUrl(assetPath(image.props.src));
  const both = (property: string, value: string) => [`${property}: ${value};`, `-webkit-${property}: ${value};`];
  if (image.props.maskMode === 'add') {
    return [...both('mask-image', url), ...both('mask-size', size), ...both('mask-repeat', repeat), ...both('mask-position', position)];
  }
  return [
    ...both('mask-image', `${url}, linear-gradient(#000, #000)`),
    ...both('mask-size', `${size}, 100% 100%`),
    ...both('mask-repeat', `${repeat}, no-repeat`),
    ...both('mask-position', `${position}, center`),
    'mask-composite: add, exclude;',
    '-webkit-mask-composite: source-over, xor;',
  ];
}

/** Nodes outside instanced content, in walk order. */
function sceneNodes(root: SceneNode): SceneNode[] {
  const nodes: SceneNode[] = [];
  const visit = (node: SceneNode) => {
    for (const child of node.children ?? []) {
      nodes.push(child);
      if (!leafTypes.has(child.type)) visit(child);
    }
  };
  visit(root);
  return nodes;
}

function collectMasks(state: Compilation, nodes: SceneNode[]) {
  const ids = new Set(nodes.map((node) => node.id));
  for (const image of nodes) {
    const p = image.props ?? {};
    if (image.type !== 'image' || p.nineslice || !p.src || !p.maskMode || p.maskMode === 'none') continue;
    if (!p.maskTargetId || p.maskTargetId === image.id || !ids.has(p.maskTargetId)) continue;
    const layerClass = `scene-${p.maskTargetId}-mask-${image.id}`;
    addWrapper(state, p.maskTargetId, layerClass);
    state.maskRules.set(image.id, cssRule(`.${cssIdent(layerClass)}`, ['position: absolute; inset: 0; pointer-events: none;', ...maskDeclarations(image)]));
  }
}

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

/** A mirror about the box's centre, composed after the node's own transform about its origin. */
function flipTransform(node: SceneNode): string[] {
  const fx = node.props.flipH ? -1 : 1;
  const fy = node.props.flipV ? -1 : 1;
  if (fx === 1 && fy === 1) return [];
  const ox = num(node.originX, 50);
  const oy = num(node.originY, 50);
  if (ox === 50 && oy === 50) return [`scale(${fx}, ${fy})`];
  return [`translate(${50 - ox}%, ${50 - oy}%)`, `scale(${fx}, ${fy})`, `translate(${ox - 50}%, ${oy - 50}%)`];
}

function imageKind(node: SceneNode): 'nineslice' | 'tile' | 'withChildren' | 'plain' {
  if (node.props.nineslice) return 'nineslice';
  if (node.props.objectFit === 'tile') return 'tile';
  if (node.children?.length) return 'withChildren';
  return 'plain';
}

const fitSize = (fit: unknown) => (fit === 'fill' ? '100% 100%' : fit === 'none' ? 'auto' : typeof fit === 'string' && fit ? fit : 'contain');

function typeDeclarations(node: SceneNode, state: Compilation): string[] {
  const p = node.props;
  const d: string[] = [];
  const disabledLine = 'opacity: 0.45; pointer-events: none;';
  switch (node.type) {
    case 'container': {
      if (isSet(p.background)) d.push(`background: ${p.background};`);
      if (num(p.borderRadius, 0)) d.push(`border-radius: ${num(p.borderRadius, 0)}px;`);
      d.push(`overflow: ${p.overflow || 'visible'};`);
      if (num(p.borderWidth, 0)) d.push(`border: ${num(p.borderWidth, 0)}px solid ${p.borderColor || '#fff'};`);
      if (p.layout && p.layout !== 'none') {
        if (p.layout === 'grid') d.push('display: grid;', `grid-template-columns: repeat(${num(p.gridColumns, 3)}, 1fr);`);
        else {
          d.push('display: flex;', `flex-direction: ${p.layout === 'column' ? 'column' : 'row'};`);
          if (p.wrap) d.push('flex-wrap: wrap;');
        }
        if (num(p.padding, 0)) d.push(`padding: ${num(p.padding, 0)}px;`);
        if (num(p.gap, 0)) d.push(`gap: ${num(p.gap, 0)}px;`);
        if (isSet(p.alignItems)) d.push(`align-items: ${p.alignItems};`);
        if (isSet(p.justifyContent)) d.push(`justify-content: ${p.justifyContent};`);
      }
      break;
    }
    case 'text': {
      if (isSet(p.fontFamily)) d.push(`font-family: ${cssString(String(p.fontFamily))};`);
      d.push(`font-size: ${num(p.fontSize, 20)}px;`, `font-weight: ${num(p.fontWeight, 400)};`);
      if (isSet(p.fontStyle) && p.fontStyle !== 'normal') d.push(`font-style: ${p.fontStyle};`);
      if (isSet(p.color)) d.push(`color: ${p.color};`);
      if (isSet(p.textAlign)) d.push(`text-align: ${p.textAlign};`);
      if (isSet(p.lineHeight)) d.push(`line-height: ${num(p.lineHeight, 1.55)};`);
      if (num(p.letterSpacing, 0)) d.push(`letter-spacing: ${num(p.letterSpacing, 0)}em;`);
      d.push('white-space: pre-line;');
      const style = textStyle(node, state);
      if (style) {
        if (style.font) d.push(`font-family: ${cssString(style.font)}, serif;`);
        d.push(...cssList(style.css));
      }
      break;
    }
    case 'image': {
      const kind = imageKind(node);
      if (kind === 'nineslice') {
        if (p.src) {
          const [t, r, b, l] = [p.sliceTop, p.sliceRight, p.sliceBottom, p.sliceLeft].map((v) => num(v, 10));
          d.push(`border-image-source: ${cssUrl(assetPath(p.src))};`, `border-image-slice: ${t} ${r} ${b} ${l}${p.fill === false ? '' : ' fill'};`,
            `border-image-width: ${t}px ${r}px ${b}px ${l}px;`, `border-image-repeat: ${p.borderRepeat || 'stretch'};`, 'border-image-outset: 0;');
        }
        d.push('background: transparent;');
      } else if (kind === 'tile') {
        d.push('display: block;');
        if (p.src) d.push(`background-image: ${cssUrl(assetPath(p.src))};`);
        d.push('background-repeat: repeat;', 'background-size: auto;');
      } else {
        d.push('display: block;');
        if (isSet(p.objectFit)) d.push(`object-fit: ${p.objectFit};`);
      }
      break;
    }
    case 'video':
      d.push('display: block;');
      if (isSet(p.objectFit)) d.push(`object-fit: ${p.objectFit};`);
      break;
    case 'button':
      d.push('display: block;', 'cursor: pointer;', 'border: none; background-color: transparent; padding: 0;', '-webkit-appearance: none; appearance: none;',
        'font: inherit;', 'color: inherit;', 'background-repeat: no-repeat;', 'background-position: center;', `background-size: ${fitSize(p.objectFit)};`);
      break;
    case 'slider':
      if (p.trackSrc || p.handleSrc) d.push('-webkit-appearance: none; appearance: none;');
      d.push(p.disabled ? 'cursor: not-allowed;' : 'cursor: pointer;');
      if (p.disabled) d.push(disabledLine);
      break;
    case 'checkbox':
      d.push('display: flex; align-items: center; gap: 8px;', `${p.disabled ? 'cursor: not-allowed;' : 'cursor: pointer;'} user-select: none;`);
      if (p.disabled) d.push(disabledLine);
      break;
    case 'scene':
      d.push(`overflow: ${p.overflow || 'visible'};`);
      break;
    case 'textinput':
      d.push('box-sizing: border-box;', 'background: rgba(255,255,255,0.08);', 'border: 1px solid rgba(255,255,255,0.2);', 'border-radius: 4px;');
      if (isSet(p.color)) d.push(`color: ${p.color};`);
      d.push(p.multiline ? 'padding: 6px 8px;' : 'padding: 0 8px;');
      if (isSet(p.fontFamily)) d.push(`font-family: ${cssString(String(p.fontFamily))}, sans-serif;`);
      d.push(`font-size: ${num(p.fontSize, 13)}px; outline: none; resize: none;`, `overflow: ${p.overflow || 'hidden'};`);
      if (p.disabled) d.push('opacity: 0.45; pointer-events: none; cursor: not-allowed;');
      break;
  }
  return d;
}

function textStyle(node: SceneNode, state: Compilation): TextStyle | undefined {
  const key = node.props.styleKey;
  return key ? state.styles.find((style) => style.key === key) : undefined;
}

function groupRules(selector: string, groups: unknown): string[] {
  if (!Array.isArray(groups)) return [];
  return groups
    .filter((group) => group && typeof group.selector === 'string' && group.selector.trim() && cssList(group.css).length)
    .map((group) => cssRule(`${selector}${group.selector}`, cssList(group.css)));
}

function stateRules(node: SceneNode, selectorBase: string): string[] {
  const states = node.props.states;
  if (!Array.isArray(states)) return [];
  return states
    .filter((state) => state && typeof state.name === 'string' && state.name)
    .map((state) => cssRule(`.${cssIdent(`${selectorBase}--${state.name}`)}`, cssList(state.css)));
}

function keyframeRules(animations: unknown): string[] {
  if (!Array.isArray(animations)) return [];
  return animations.filter((a) => a && a.key && typeof a.animation === 'string').map((a) => keyframesRule(String(a.key), a.animation));
}

function nodeCss(node: SceneNode, state: Compilation, flowing: boolean, animatorCss: string[]): string {
  const p = node.props;
  const d: string[] = [];
  d.push(['scene', 'scene3d', 'spine'].includes(node.type) ? 'pointer-events: none;' : 'pointer-events: auto;');
  if (flowing) d.push('position: relative;', 'flex-shrink: 0;');
  else d.push('position: absolute;', `left: ${px(node.x, node.xUnit)};`, `top: ${px(node.y, node.yUnit)};`);
  d.push(`width: ${px(node.w, node.wUnit)};`, `height: ${px(node.h, node.hUnit)};`);
  if (num(node.opacity, 1) < 1) d.push(`opacity: ${num(node.opacity, 1)};`);
  if (num(node.zIndex, 0) !== 0) d.push(`z-index: ${num(node.zIndex, 0)};`);
  const transforms = transformList(node);
  if (node.type === 'image' && imageKind(node) === 'plain') transforms.push(...flipTransform(node));
  if (transforms.length) d.push(`transform: ${transforms.join(' ')};`);
  if (num(node.originX, 50) !== 50 || num(node.originY, 50) !== 50) d.push(`transform-origin: ${num(node.originX, 50)}% ${num(node.originY, 50)}%;`);
  if (node.userSelect !== false) d.push('user-select: none;');
  d.push(...typeDeclarations(node, state));
  d.push(...cssList(p.css));

  const selector = selectorOf(node);
  const rules = [cssRule(selector, d)];
  const style = node.type === 'text' ? textStyle(node, state) : undefined;
  if (style) rules.push(...groupRules(selector, style.groups), ...keyframeRules(style.animations));
  rules.push(...groupRules(selector, p.groups), ...stateRules(node, nodeClass(node)));
  if (node.type === 'slider') {
    if (p.trackSrc) rules.push(cssRule(`${selector}::-webkit-slider-runnable-track`, [`background: ${cssUrl(assetPath(p.trackSrc))} center/100% 100% no-repeat;`]));
    if (p.handleSrc) {
      rules.push(cssRule(`${selector}::-webkit-slider-thumb`, [
        `-webkit-appearance: none; width: 24px; height: 24px; background: ${cssUrl(assetPath(p.handleSrc))} center/contain no-repeat; border: none; margin-top: -10px;`,
      ]));
    }
  }
  if (node.type === 'button') rules.push(cssRule(`${selector}::-moz-focus-inner`, ['border: 0; padding: 0;']));
  if (node.type === 'textinput' && isSet(p.placeholderColor)) rules.push(cssRule(`${selector}::placeholder`, [`color: ${p.placeholderColor};`]));
  rules.push(...animatorCss);
  const mask = state.maskRules.get(node.id);
  if (mask) rules.push(mask);
  return rules.join('\n');
}

function rootCss(root: SceneNode, key: string): string {
  const p = root.props ?? {};
  const rootClass = `${key}-container`;
  const d = ['position: absolute;', 'inset: 0;', 'overflow: visible;', 'pointer-events: none;'];
  if (isSet(p.bgColor)) d.push(`background-color: ${p.bgColor};`);
  if (isSet(p.bgImage)) d.push(`background-image: ${cssUrl(assetPath(p.bgImage))}; background-size: cover; background-position: center;`);
  d.push(...cssList(p.css));
  const selector = `.${cssIdent(rootClass)}`;
  return [cssRule(selector, d), ...groupRules(selector, p.groups), ...keyframeRules(p.animations), ...stateRules(root, rootClass)].join('\n');
}

/* ---------- statements ---------- */

function handlerListener(v: string, event: string, call: string | null, out: string[]) {
  if (call) out.push(`${v}.addEventListener(${jsString(event)}, (e) => { ${call}; });`);
}

function typeStatements(node: SceneNode, v: string, state: Compilation): string[] {
  const p = node.props;
  const s: string[] = [];
  switch (node.type) {
    case 'text':
      if (p.content !== undefined && p.content !== null) s.push(`${v}.textContent = \`${escapeTemplate(String(p.content))}\`;`);
      break;
    case 'image': {
      const kind = imageKind(node);
      if (kind === 'plain') {
        if (p.src) s.push(`${v}.src = ${jsString(assetPath(p.src))};`);
        if (p.alt) s.push(`${v}.alt = ${jsString(p.alt)};`);
        if (node.userSelect !== false) s.push(`${v}.draggable = false;`);
      } else if (kind === 'withChildren') {
        if (p.src) s.push(`${v}.style.backgroundImage = ${jsString(cssUrl(assetPath(p.src)))};`);
        const size = p.objectFit === 'contain' ? 'contain' : p.objectFit === 'cover' ? 'cover' : '100% 100%';
        s.push(`${v}.style.backgroundSize = ${jsString(size)};`, `${v}.style.backgroundRepeat = "no-repeat";`, `${v}.style.backgroundPosition = "center";`);
      }
      if (p.draggable) {
        s.push(`DragDropManager.registerDraggable(${v}, { dragGroup: ${jsString(p.dragGroup ?? '')}, dragReturnOnInvalidDrop: ${p.dragReturnOnInvalidDrop !== false} });`);
      }
      break;
    }
    case 'video':
      if (p.src) s.push(`${v}.src = ${jsString(assetPath(p.src))};`);
      if (p.autoplay) s.push(`${v}.autoplay = true;`);
      if (p.loop) s.push(`${v}.loop = true;`);
      break;
    case 'button': {
      s.push(`${v}.type = "button";`);
      const image = (src: unknown) => jsString(src ? cssUrl(assetPath(src)) : '');
      if (p.src) s.push(`${v}.style.backgroundImage = ${image(p.src)};`);
      if (p.hoverSrc) {
        s.push(`${v}.addEventListener("mouseenter", () => { ${v}.style.backgroundImage = ${image(p.hoverSrc)}; });`);
        s.push(`${v}.addEventListener("mouseleave", () => { ${v}.style.backgroundImage = ${image(p.src)}; });`);
      }
      if (p.pressSrc) {
        s.push(`${v}.addEventListener("mousedown", () => { ${v}.style.backgroundImage = ${image(p.pressSrc)}; });`);
        s.push(`${v}.addEventListener("mouseup", () => { ${v}.style.backgroundImage = ${image(p.hoverSrc || p.src)}; });`);
      }
      if (p.action === 'changeScene' && typeof p.actionTarget === 'string' && p.actionTarget.trim()) {
        s.push(`${v}.addEventListener("click", () => { SceneManager.SwitchScene(${jsString(p.actionTarget.trim())}); });`);
      } else if (p.action === 'runAction') {
        const call = handlerCall(p.actionTarget);
        if (call) s.push(`${v}.addEventListener("click", () => { ${call}; });`);
      }
      break;
    }
    case 'particles':
    case 'scene3d':
      s.push(`${v}.width = ${Math.max(1, Math.round(num(node.w, 1)))};`, `${v}.height = ${Math.max(1, Math.round(num(node.h, 1)))};`);
      if (node.type === 'particles') s.push(`${v}.dataset.particles = "true";`);
      break;
    case 'slider': {
      s.push(`${v}.type = "range";`);
      for (const [field, fallback] of [['min', 0], ['max', 100], ['value', 50], ['step', 1]] as const) {
        s.push(`${v}.${field} = ${jsString(String(num(p[field], fallback)))};`);
      }
      handlerListener(v, 'input', handlerCall(p.action, [`parseFloat(${v}.value)`]), s);
      handlerListener(v, 'change', handlerCall(p.actionEnd, [`parseFloat(${v}.value)`]), s);
      if (p.disabled) s.push(`${v}.disabled = true;`);
      break;
    }
    case 'checkbox': {
      s.push(`const ${v}_cb = document.createElement("input");`, `${v}_cb.type = "checkbox";`);
      if (p.checked) s.push(`${v}_cb.checked = true;`);
      s.push(`const ${v}_lbl = document.createElement("span");`, `${v}_lbl.textContent = \`${escapeTemplate(String(p.label ?? 'Option'))}\`;`);
      s.push(`${v}.appendChild(${v}_cb);`, `${v}.appendChild(${v}_lbl);`);
      const change = handlerCall(p.changeAction, [`${v}_cb.checked`]);
      handlerListener(v + '_cb', 'change', change, s);
      if (p.disabled) s.push(`${v}_cb.disabled = true;`);
      if (isSet(p.color)) s.push(`${v}_lbl.style.color = ${jsString(p.color)};`);
      if (isSet(p.fontFamily)) s.push(`${v}_lbl.style.fontFamily = ${jsString(`${cssString(String(p.fontFamily))}, sans-serif`)};`);
      if (isSet(p.fontSize)) s.push(`${v}_lbl.style.fontSize = ${jsString(`${num(p.fontSize, 13)}px`)};`);
      if (p.checkboxSrc) {
        const box = `${num(p.boxSize, 18)}px`;
        s.push(`const ${v}_cbi = document.createElement("img");`, `${v}_cbi.src = ${jsString(assetPath(p.checkboxSrc))};`,
          `${v}_cbi.style.width = ${jsString(box)};`, `${v}_cbi.style.height = ${jsString(box)};`, `${v}_cbi.style.objectFit = "contain";`);
        if (p.tickSrc) {
          s.push(`const ${v}_tki = document.createElement("img");`, `${v}_tki.src = ${jsString(assetPath(p.tickSrc))};`,
            `${v}_tki.style.width = ${jsString(box)};`, `${v}_tki.style.height = ${jsString(box)};`, `${v}_tki.style.objectFit = "contain";`,
            `${v}_tki.style.position = "absolute";`, `${v}_tki.style.inset = "0";`, `${v}_tki.style.display = ${p.checked ? '""' : '"none"'};`,
            `${v}_tki.style.pointerEvents = "none";`);
          // The box image stands where the input was; the tick lies over it and follows the state.
          s.push(`const ${v}_box = document.createElement("span");`, `${v}_box.style.position = "relative";`, `${v}_box.style.display = "inline-block";`,
            `${v}_box.appendChild(${v}_cbi);`, `${v}_box.appendChild(${v}_tki);`, `${v}.replaceChild(${v}_box, ${v}_cb);`);
          s.push(`${v}_cbi.addEventListener("click", (e) => { e.preventDefault(); const checked = ${v}_tki.style.display === "none"; ${v}_tki.style.display = checked ? "" : "none"; ${v}_cb.checked = checked;${handlerCall(p.changeAction, ['checked']) ? ` ${handlerCall(p.changeAction, ['checked'])};` : ''} });`);
        } else {
          s.push(`${v}.replaceChild(${v}_cbi, ${v}_cb);`);
        }
      }
      break;
    }
    case 'textinput':
      if (!p.multiline) s.push(`${v}.type = "text";`);
      if (isSet(p.placeholder)) s.push(`${v}.placeholder = \`${escapeTemplate(String(p.placeholder))}\`;`);
      if (isSet(p.value)) s.push(`${v}.value = \`${escapeTemplate(String(p.value))}\`;`);
      if (p.disabled) s.push(`${v}.disabled = true;`);
      handlerListener(v, 'input', handlerCall(p.changeAction, [`${v}.value`]), s);
      break;
  }
  return s;
}

function eventStatements(node: SceneNode, v: string): string[] {
  const out: string[] = [];
  for (const entry of Array.isArray(node.props.events) ? node.props.events : []) {
    if (!entry?.event) continue;
    handlerListener(v, String(entry.event), handlerCall(entry.handler, [], ['e']), out);
  }
  return out;
}

function animatorStatements(node: SceneNode, v: string, layers: AnimatorLayer[], state: Compilation): { statements: string[]; inner: string } {
  const s: string[] = [];
  let inner = v;
  layers.filter((layer) => !layer.track.targetNodeId).forEach((layer, i) => {
    const layerVar = `${v}_L${i}`;
    s.push(`const ${layerVar} = document.createElement("div");`, `${layerVar}.className = ${jsString(layer.className)};`, `${inner}.appendChild(${layerVar});`);
    inner = layerVar;
  });
  const data = normaliseAnimatorData(node.props.animatedProperties);
  s.push(`${v}.dataset.animator = "true";`);
  if (data.clips.length) {
    const map: Record<string, string> = {};
    for (const clip of data.clips) map[clip.name] = clip.id;
    s.push(`${v}.dataset.animatorClips = \`${escapeTemplate(JSON.stringify(map))}\`;`);
  }
  const defaultClip = data.clips.find((clip) => clip.id === data.defaultClipId);
  if (defaultClip) {
    s.push(`${v}.dataset.animatorDefaultClip = ${jsString(defaultClip.id)};`);
    if (defaultClip.properties.some((track) => track.enabled)) state.mount.animators.push(`${member('this.dom', domKey(node.id))}.play?.();`);
  }
  if (data.clips.some((clip) => clip.events.length)) {
    s.push(`${v}.__oxanimEvents = {};`);
    for (const clip of data.clips) {
      const markers = clip.events
        .map((marker) => ({ time: Math.min(1, Math.max(0, num(marker.time, 0))), call: handlerCall(marker.handler) }))
        .filter((marker) => marker.call);
      if (!markers.length) continue;
      const count = clip.iterationCount === 'infinite' ? '"infinite"' : num(clip.iterationCount, 1);
      const entries = markers.map((marker) => `{ time: ${marker.time}, fire: () => { ${marker.call}; } }`).join(', ');
      s.push(`${v}.__oxanimEvents[${jsString(clip.id)}] = { durationMs: ${num(clip.durationMs, 1000)}, iterationCount: ${count}, markers: [${entries}] };`);
    }
  }
  return { statements: s, inner };
}

function needsLookup(node: SceneNode): boolean {
  if (node.props.referenceable === true || node.type === 'animator' || node.type === 'particles') return true;
  if (node.type === 'scene') return !!node.props.scenePath;
  return node.type === 'scene3d' || node.type === 'spine';
}

function mountStatements(node: SceneNode, state: Compilation) {
  const p = node.props;
  const dom = member('this.dom', domKey(node.id));
  if (node.type === 'particles') {
    const config = { ...p, sprite: assetPath(p.sprite) };
    for (const field of ['css', 'groups', 'states', 'events', 'referenceable']) delete (config as Record<string, unknown>)[field];
    state.mount.particles.push(`if (window.ParticleEngine) ${dom}._particleEngine = new ParticleEngine(${dom}.getContext("2d"), ${JSON.stringify(config)});`);
    state.unmount.push(`${domRef(domKey(node.id))}?._particleEngine?.stop();`);
  } else if (node.type === 'scene3d' && state.include3d && p.scene3dPath) {
    const key = keyFromPath(p.scene3dPath);
    state.mount.scene3d.push(
      `if (window.Ox3dPlayer) {`,
      `\t${dom}._ox3dPlayer = new Ox3dPlayer(${dom}, {`,
      `\t\tresolveAssetUrl: (path) => { const name = String(path).split("/").pop().toLowerCase().replace(/ /g, "_"); const asset = Assets.GetAll("model").find((entry) => entry.name.toLowerCase().replace(/ /g, "_") === name); return asset ? asset.path : name; },`,
      `\t});`,
      `\tAssets.LoadFile(${jsString(key)}, "scene3d").then((data) => ${dom}._ox3dPlayer?.mount(data.root));`,
      `}`,
    );
    state.unmount.push(`${domRef(domKey(node.id))}?._ox3dPlayer?.dispose();`);
  } else if (node.type === 'spine' && state.includeSpine && p.spineSkeletonPath && p.spineAtlasPath) {
    const manifestPath = (kind: string, key: string) =>
      `Assets.GetAll(${jsString(kind)}).find((entry) => entry.key === ${jsString(key)})?.path`;
    const optional = (value: unknown) => (isSet(value) ? JSON.stringify(value) : 'undefined');
    state.mount.spine.push(
      `if (window.mountSpinePlayer) ${dom}._spinePlayerPromise = window.mountSpinePlayer(${dom}, {`,
      `\tskeletonUrl: ${manifestPath('spineSkeleton', keyFromPath(p.spineSkeletonPath))},`,
      `\tatlasUrl: ${manifestPath('spineAtlas', keyFromPath(p.spineAtlasPath))},`,
      `\tresolveTextureUrl: (page) => { const name = String(page).toLowerCase().replace(/ /g, "_").replace(/\\.[^.]*$/, ""); return Assets.GetAll("image").find((entry) => entry.key === name)?.path ?? name; },`,
      `\tanimation: ${optional(p.animation)},`,
      `\tloop: ${p.loop !== false},`,
      `\tbackgroundColor: ${optional(p.backgroundColor)},`,
      `});`,
    );
    state.unmount.push(`${domRef(domKey(node.id))}?._spinePlayerPromise?.then((p) => p?.dispose());`);
  } else if (node.type === 'scene' && p.scenePath) {
    const key = keyFromPath(p.scenePath);
    const sub = `window.scenes[${jsString(key)}]`;
    const overrides = p.varValues && typeof p.varValues === 'object' ? JSON.stringify(p.varValues) : '{}';
    // Every instance is its own object: two instances of one sub-scene keep their own vars and nodes.
    state.mount.instances.push(
      `await SceneManager.LoadScene(${jsString(key)});`,
      `if (${sub}) {`,
      `\tconst instance = Object.create(${sub});`,
      `\tinstance.vars = Object.assign({}, ${sub}.vars ?? {}, ${overrides});`,
      `\tconst content = instance.render();`,
      `\t${dom}.append(...content.childNodes);`,
      `\tawait instance.onMounted(${dom});`,
      `\tthis.attachedScenes.push(instance);`,
      `}`,
    );
  }
}

/* ---------- the walk ---------- */

function compileChildren(parent: SceneNode, parentVar: string, state: Compilation, flowing: boolean) {
  for (const child of parent.children ?? []) {
    const outer = compileNode(child, state, flowing);
    state.statements.push(`${parentVar}.appendChild(${outer});`);
  }
}

function compileNode(node: SceneNode, state: Compilation, flowing: boolean): string {
  node.props ??= {};
  const v = state.variableFor(node);
  const animator = node.type === 'animator' ? compileAnimator(node) : null;
  if (animator) {
    for (const layer of animator.layers) if (layer.track.targetNodeId) addWrapper(state, layer.track.targetNodeId, layer.className);
  }
  state.css.push(nodeCss(node, state, flowing, animator?.css ?? []));

  const element = node.type === 'image' && imageKind(node) !== 'plain' ? 'div'
    : node.type === 'textinput' && node.props.multiline ? 'textarea' : (elementOf[node.type] ?? 'div');
  const s = state.statements;
  s.push('', `// ${commentText(node.name)}`, `const ${v} = document.createElement(${jsString(element)});`);
  s.push(`${v}.className = ${jsString(nodeClass(node) + (node.visible === false ? ' ox-hidden' : ''))};`);
  s.push(`${v}.dataset.nodeId = ${jsString(node.id)};`);
  s.push(...typeStatements(node, v, state), ...eventStatements(node, v));
  let inner = v;
  if (animator) {
    const result = animatorStatements(node, v, animator.layers, state);
    s.push(...result.statements);
    inner = result.inner;
  }
  if (node.type === 'container' && node.props.isDropZone) {
    const call = handlerCall(node.props.onDropAction);
    s.push(`DragDropManager.registerDropZone(${v}, { acceptGroups: ${jsString(node.props.acceptGroups ?? '')}, onDrop: ${call ? `(data) => { ${call}; }` : 'undefined'}, highlightOnHover: ${node.props.highlightOnHover !== false} });`);
  }
  if (needsLookup(node)) {
    const key = domKey(node.id);
    if (!state.domKeys.has(key)) {
      state.domKeys.add(key);
      state.lookups.push(`${isPlainIdentifier(key) ? key : jsString(key)}: root.querySelector(${jsString(selectorOf(node))}),`);
      mountStatements(node, state);
    }
  }
  if (!leafTypes.has(node.type)) compileChildren(node, inner, state, node.type === 'container' && !!node.props.layout && node.props.layout !== 'none');

  const wrappers = state.wrappers.get(node.id) ?? [];
  let outer = v;
  for (let i = wrappers.length - 1; i >= 0; i--) {
    const wrapper = `${v}_pW${i}`;
    s.push(`const ${wrapper} = document.createElement("div");`, `${wrapper}.className = ${jsString(wrappers[i])};`, `${wrapper}.appendChild(${outer});`);
    outer = wrapper;
  }
  return outer;
}

/** The scene's initial `vars`: every declared key with its default, file paths as built names. */
function initialVars(root: SceneNode): Record<string, unknown> {
  const vars: Record<string, unknown> = {};
  for (const entry of Array.isArray(root.props?.sceneVars) ? root.props.sceneVars : []) {
    if (!entry?.key) continue;
    const value = entry.default ?? null;
    vars[entry.key] = entry.type === 'file' && typeof value === 'string' ? assetPath(value) : value;
  }
  return vars;
}

const audioName = (path: unknown) => keyFromPath(assetPath(path));

export function sceneBuilder(sceneRoot: SceneNode, sceneKey: string, styles: TextStyle[] = [], include3d = false, includeSpine = false): string {
  // A JSON copy: the editor hands in reactive documents, which structured cloning refuses.
  return compileOwnedScene(JSON.parse(JSON.stringify(sceneRoot)) as SceneNode, sceneKey, styles, include3d, includeSpine);
}

/**
 * `sceneBuilder` without the copy, for a root the caller has just parsed and gives up: the
 * compiler normalises it in place. Copying a large scene costs as much as a fifth of compiling it.
 */
export function compileOwnedScene(sceneRoot: SceneNode, sceneKey: string, styles: TextStyle[] = [], include3d = false, includeSpine = false): string {
  const root = normaliseNodeTypes(sceneRoot);
  root.props ??= {};
  const key = keyFromPath(sceneKey);
  const state = new Compilation(Array.isArray(styles) ? styles : [], include3d, includeSpine);
  collectMasks(state, sceneNodes(root));
  state.css.push(rootCss(root, key));
  compileChildren(root, 'root', state, false);

  const scene = `window.scenes[${jsString(key)}]`;
  const script = typeof root.props.script === 'string' ? root.props.script.trim() : '';
  const mount = state.mount;
  const usesModules = mount.particles.length || mount.scene3d.length || mount.spine.length;
  const mountCode = [
    ...mount.animators,
    // Module scripts run after the classic ones; they have all run once the document is parsed.
    ...(usesModules ? ['if (document.readyState === "loading") await new Promise((resolve) => document.addEventListener("DOMContentLoaded", resolve, { once: true }));'] : []),
    ...mount.particles, ...mount.scene3d, ...mount.spine, ...mount.instances,
  ];
  if (root.props.music) mountCode.push(`AudioManager.PlayMusic(${jsString(audioName(root.props.music))});`);
  if (root.props.ambient) mountCode.push(`AudioManager.PlayAmbient(${jsString(audioName(root.props.ambient))});`);
  const stopAnimators = sceneNodes(root).filter((node) => node.type === 'animator')
    .map((node) => `${domRef(domKey(node.id))}?.stop?.();`);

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
    ...[...stopAnimators, ...state.unmount].map((line) => T3 + line),
    '\t},',
    ...(script ? script.split('\n').map((line) => `\t${line}`) : ['\tstate: {}']),
    '});',
    '',
    `SceneManager.Register(${jsString(key)}, ${scene});`,
    '',
  ];
  return lines.join('\n');
}

/** `scene3dPath` of every 3D instance, for the build's warning when the module is off. */
export function count3dReferences(root: SceneNode): string[] {
  const paths: string[] = [];
  walkNodes(root, (node) => {
    if (node.type === 'scene3d' && node.props?.scene3dPath) paths.push(node.props.scene3dPath);
  });
  return paths;
}

/** Skeleton path of every Spine node that has both paths. */
export function countSpineReferences(root: SceneNode): string[] {
  const paths: string[] = [];
  walkNodes(root, (node) => {
    if (node.type === 'spine' && node.props?.spineSkeletonPath && node.props?.spineAtlasPath) paths.push(node.props.spineSkeletonPath);
  });
  return paths;
}

