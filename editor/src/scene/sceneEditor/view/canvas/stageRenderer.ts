// Draws a scene document into a shadow root the way the built game does: the compiled scene's
// rules in one sheet scoped to the canvas, each node's placement set on its own element. Every
// node element is kept up to date by a few small effects of its own (placement, content,
// children), so a drag touches one element and the sheet is rebuilt only when CSS-bearing fields
// change. Instanced scenes are drawn read-only from their own files.
import { computed, effect, effectScope, shallowReactive, shallowRef, toRaw, watchEffect, type ComputedRef, type EffectScope } from 'vue';
import type { RootNode, SceneNode, SceneNodeOf } from '../../../document/nodeTypes';
import { assetPath, cssString, cssUrl, num } from '../../../compiler/emit';
import { canvasStyleSheet, nodeClass, placementDeclarations, rootClass, type TextStyle } from '../../../compiler/sceneBuilder';
import { compilerOf, holdsChildren, ownNodes } from '../../../nodes';
import { animatorLayers } from '../../../animation/compileAnimator';
import { maskLayerOf } from '../../../nodes/image';
import { nodeColour } from '../../model/nodeColours';
import { editorSheetText } from './editorSheet';
import type { MountSpinePlayer, Ox3dPlayerClass } from './embeddedPlayers';
import type { Ox3dPlayer } from '../../../../../../runtime-templates/managers/ox3dPlayer.js';
import type { SpinePlayerLike } from '../../../../../../runtime-templates/managers/spinePlayerLoader.js';

export interface ParticleEngineLike {
  stop(): void;
}
export type ParticleEngineClass = new (ctx: CanvasRenderingContext2D, config: Record<string, unknown>) => ParticleEngineLike;

/** What the renderer needs from the project, given by the canvas component. */
export interface StageServices {
  /** A URL for a project file, or null when it cannot be read. */
  fileUrl(path: string): Promise<string | null>;
  releaseUrl(url: string): void;
  /** An instanced scene's root, or null when its file is missing or unreadable. */
  loadScene(path: string): Promise<RootNode | null>;
  particleEngine(): Promise<ParticleEngineClass | null>;
  /** The game's 3D player, loaded on first use; without it 3D nodes show their placeholder. */
  ox3dPlayer?(): Promise<Ox3dPlayerClass | null>;
  /** The game's Spine loader, loaded on first use; without it Spine nodes show their placeholder. */
  spineLoader?(): Promise<MountSpinePlayer | null>;
  /** The project's image files, where a Spine atlas's pages are looked for. */
  imagePaths?(): string[];
  /** Whether a project module is on; read inside the node's effect, so switching it redraws the node. */
  moduleOn?(module: string): boolean;
  text(key: string): string;
}

/** A 3D document shown by the game's player in a node's canvas. */
interface Ox3dEmbed {
  kind: '3d';
  canvas: HTMLCanvasElement;
  path: string;
  player: Ox3dPlayer | null;
  /** File URLs made for this player, released with it. */
  urls: string[];
  dead: boolean;
}

/** A Spine character shown by the game's loader in a node's element. */
interface SpineEmbed {
  kind: 'spine';
  el: HTMLElement;
  skeleton: string;
  atlas: string;
  animation: string;
  loop: boolean;
  player: Promise<SpinePlayerLike | null>;
  animations: string[];
  urls: string[];
  dead: boolean;
}

type Embed = Ox3dEmbed | SpineEmbed;

interface NodeView {
  node: SceneNode;
  el: HTMLElement;
  tag: string;
  /** Editor-made content (placeholders, badges, text) at the start of the element. */
  content: Node[];
  /** Inline properties the placement set last time. */
  placed: string[];
  scope: EffectScope | null;
  children: Map<SceneNode, NodeView>;
  engine: ParticleEngineLike | null;
  embed: Embed | null;
  alive: boolean;
  /** An animator's own layer divs, nested inside its element; its children sit in the innermost. */
  layers: HTMLElement[];
  /** Layer divs of ancestor animators targeting this node, outermost first; the element sits in the innermost. */
  wrappers: HTMLElement[];
}

/** Which layer divs each node gets, as the compiled game builds them. */
interface LayerPlan {
  own: Map<string, string[]>;
  wrap: Map<string, string[]>;
}

function layerPlan(root: SceneNode | RootNode): LayerPlan {
  const plan: LayerPlan = { own: new Map(), wrap: new Map() };
  const nodes = ownNodes(root as SceneNode);
  // Mask layers sit outside animation layers, each kind in document order.
  const ids = new Set(nodes.map((node) => node.id));
  for (const node of nodes) {
    const mask = node.type === 'image' ? maskLayerOf(node as SceneNodeOf<'image'>, ids) : null;
    if (mask) plan.wrap.set(mask.targetId, [...(plan.wrap.get(mask.targetId) ?? []), mask.className]);
  }
  for (const node of nodes) {
    if (node.type !== 'animator') continue;
    for (const layer of animatorLayers(node)) {
      const target = layer.track.targetNodeId;
      const map = target ? plan.wrap : plan.own;
      const key = target ?? node.id;
      map.set(key, [...(map.get(key) ?? []), layer.className]);
    }
  }
  return plan;
}

const NO_LAYERS: string[] = [];
const sameClasses = (elements: HTMLElement[], classes: string[]) =>
  elements.length === classes.length && elements.every((element, i) => element.className === classes[i]);

/** A node's element or one of the layer divs around it: what a parent's child list holds. */
const isNodeBox = (node: Node): node is HTMLElement =>
  node instanceof HTMLElement && (node.dataset.nodeId !== undefined || node.dataset.oxLayer !== undefined);

function layerChain(classes: string[]): HTMLElement[] {
  const chain = classes.map((className) => {
    const layer = el('div', className);
    layer.dataset.oxLayer = '';
    return layer;
  });
  chain.forEach((layer, i) => i > 0 && chain[i - 1]!.append(layer));
  return chain;
}

// Node effects are bare reactive effects run again in one microtask batch: a watcher per node
// costs several times as much to create, which a scene of a thousand nodes pays three times over.
const pendingEffects = new Set<() => void>();
let flushQueued = false;
function flushEffects() {
  flushQueued = false;
  const runs = [...pendingEffects];
  pendingEffects.clear();
  for (const run of runs) run();
}
function nodeEffect(view: NodeView, fn: () => void) {
  const runner = effect(() => view.alive && fn(), {
    scheduler: () => {
      pendingEffects.add(runner);
      if (!flushQueued) {
        flushQueued = true;
        queueMicrotask(flushEffects);
      }
    },
  });
}

type SubScene = { status: 'loading' } | { status: 'missing' } | { status: 'loaded'; root: RootNode };

const PENDING = Symbol('pending');

function el(tag: string, className?: string, text?: string): HTMLElement {
  const element = document.createElement(tag);
  if (className) element.className = className;
  if (text !== undefined) element.textContent = text;
  return element;
}

function parseDeclaration(declaration: string): [string, string] | null {
  const at = declaration.indexOf(':');
  if (at < 0) return null;
  return [
    declaration.slice(0, at).trim(),
    declaration
      .slice(at + 1)
      .trim()
      .replace(/;$/, ''),
  ];
}

export class StageRenderer {
  private readonly shadow: ShadowRoot;
  private readonly sceneSheet = new CSSStyleSheet();
  /** The effects of the drawn document, stopped when another is drawn. */
  private mountScope: EffectScope | null = null;
  private readonly urls = shallowReactive(new Map<string, string | null | typeof PENDING>());
  private readonly subScenes = shallowReactive(new Map<string, SubScene>());
  private readonly views = new Map<SceneNode, NodeView>();
  private rootEl: HTMLElement | null = null;
  private sheetText = '';
  private disposed = false;
  private readonly outlines = shallowRef(true);
  private previewed: { el: HTMLElement; className: string } | null = null;
  /** Classes the animation window's preview keeps on a node's element, by node id. */
  private readonly playingClasses = new Map<string, string>();
  private layers: ComputedRef<LayerPlan> | null = null;
  /** Times the scene sheet was rebuilt, for tests and the benchmark. */
  sheetBuilds = 0;

  constructor(
    private readonly host: HTMLElement,
    private readonly services: StageServices,
  ) {
    this.shadow = host.shadowRoot ?? host.attachShadow({ mode: 'open' });
    const editorSheet = new CSSStyleSheet();
    editorSheet.replaceSync(editorSheetText);
    // Later sheets win among important declarations of equal weight: the editor's differences last.
    this.shadow.adoptedStyleSheets = [this.sceneSheet, editorSheet];
  }

  /** Draws `root` (reactive or plain) for the scene at `scenePath`, replacing what was drawn. */
  mount(root: RootNode, scenePath: string, styles: () => TextStyle[]) {
    this.clear();
    const rootEl = el('div', `${rootClass(scenePath)} ox-stage-root`);
    rootEl.dataset.nodeId = '__root__';
    rootEl.classList.toggle('ox-outlines', this.outlines.value);
    this.rootEl = rootEl;
    this.shadow.append(rootEl);
    const rootViews = new Map<SceneNode, NodeView>();
    this.mountScope = effectScope(true);
    this.mountScope.run(() => {
      this.layers = computed(() => layerPlan(root));
      watchEffect(() => {
        const css = [canvasStyleSheet(root, scenePath, { styles: styles(), assetUrl: (path) => this.cssAsset(path), important: true })];
        for (const [path, sub] of this.subScenes) {
          if (sub.status === 'loaded') css.push(canvasStyleSheet(sub.root, path, { assetUrl: (p) => this.cssAsset(p), important: true }));
        }
        this.applySheet(css.join('\n'));
      });
      watchEffect(() => this.reconcile(rootEl, root, rootViews, true, [scenePath]));
    });
  }

  setOutlines(on: boolean) {
    this.outlines.value = on;
    this.rootEl?.classList.toggle('ox-outlines', on);
  }

  setSelected(id: string) {
    for (const view of this.shadow.querySelectorAll('.ox-selected')) view.classList.remove('ox-selected');
    for (const view of this.views.values()) if (view.node.id === id) view.el.classList.add('ox-selected');
  }

  /**
   * Adds `className` to one node's element (the inspector's state preview), taking it off the
   * element that had it; null clears it. A node drawn anew later (a load, an undo) drops it.
   */
  setPreviewClass(id: string | null, className: string | null) {
    this.previewed?.el.classList.remove(this.previewed.className);
    this.previewed = null;
    if (!id || !className) return;
    for (const view of this.views.values()) {
      if (view.node.id !== id) continue;
      view.el.classList.add(className);
      this.previewed = { el: view.el, className };
      return;
    }
  }

  /**
   * Keeps `className` on a node's element through redraws (the animation window's playing class);
   * null takes it off.
   */
  setPlayingClass(id: string, className: string | null) {
    const previous = this.playingClasses.get(id);
    if (previous === className) return;
    const element = this.elementById(id);
    if (previous) element?.classList.remove(previous);
    if (className) {
      this.playingClasses.set(id, className);
      element?.classList.add(className);
    } else this.playingClasses.delete(id);
  }

  /** The element drawn for the node with this id in the edited scene. */
  elementById(id: string): HTMLElement | null {
    for (const view of this.views.values()) if (view.node.id === id) return view.el;
    return null;
  }

  /** Restarts the CSS animations of a node's element and its content. */
  restartAnimations(id: string) {
    for (const view of this.views.values()) {
      if (view.node.id !== id) continue;
      for (const animation of view.el.getAnimations({ subtree: true })) {
        animation.cancel();
        animation.play();
      }
    }
  }

  /** The element drawn for a node of the edited scene. */
  elementOf(node: SceneNode): HTMLElement | null {
    return this.views.get(toRaw(node))?.el ?? null;
  }

  dispose() {
    this.disposed = true;
    this.clear();
    for (const url of this.urls.values()) if (typeof url === 'string') this.services.releaseUrl(url);
    this.urls.clear();
  }

  private clear() {
    this.mountScope?.stop();
    this.mountScope = null;
    for (const view of this.views.values()) this.disposeView(view, false);
    this.views.clear();
    this.rootEl?.remove();
    this.rootEl = null;
  }

  private applySheet(text: string) {
    if (text === this.sheetText) return;
    this.sheetText = text;
    this.sceneSheet.replaceSync(text);
    this.sheetBuilds++;
    // Visible to the benchmark and the browser tests, which check that a drag rebuilds nothing.
    this.host.dataset.sheetBuilds = String(this.sheetBuilds);
  }

  /* ---------- files ---------- */

  /** A project file's URL: a string once loaded, null when unreadable, PENDING meanwhile (and asks for it). */
  private url(path: string): string | null | typeof PENDING {
    if (/^(https?|data|blob):/i.test(path)) return path;
    const known = this.urls.get(path);
    if (known !== undefined) return known;
    this.urls.set(path, PENDING);
    // Through a promise, so that a port that throws (no project open) reads as an unreadable file.
    Promise.resolve(path)
      .then((file) => this.services.fileUrl(file))
      .then(
        (url) => {
          if (this.disposed) {
            if (url) this.services.releaseUrl(url);
            return;
          }
          this.urls.set(path, url);
        },
        () => this.urls.set(path, null),
      );
    return PENDING;
  }

  private cssAsset(path: unknown): string {
    const value = typeof path === 'string' ? path : '';
    if (!value) return cssUrl(assetPath(value));
    const url = this.url(value);
    return typeof url === 'string' ? cssUrl(url) : 'none';
  }

  private subScene(path: string): SubScene {
    const known = this.subScenes.get(path);
    if (known) return known;
    const loading: SubScene = { status: 'loading' };
    this.subScenes.set(path, loading);
    Promise.resolve(path)
      .then((file) => this.services.loadScene(file))
      .then(
        (root) => !this.disposed && this.subScenes.set(path, root ? { status: 'loaded', root } : { status: 'missing' }),
        () => !this.disposed && this.subScenes.set(path, { status: 'missing' }),
      );
    return loading;
  }

  /* ---------- nodes ---------- */

  /**
   * Brings `parentEl`'s node elements in line with `parent.children`: new nodes get a view, gone
   * ones are disposed, the order follows the document. Runs inside the parent's children effect.
   */
  private reconcile(parentEl: HTMLElement, parent: SceneNode | RootNode, views: Map<SceneNode, NodeView>, live: boolean, chain: string[]) {
    const children = parent.children ?? [];
    const wanted = new Set<SceneNode>();
    const ordered: HTMLElement[] = [];
    for (const child of children) {
      const raw = toRaw(child);
      wanted.add(raw);
      let view = views.get(raw);
      if (!view) {
        view = this.createView(child, parent, live, chain);
        views.set(raw, view);
      }
      ordered.push(view.wrappers[0] ?? view.el);
    }
    for (const [raw, view] of views) {
      if (wanted.has(raw)) continue;
      this.disposeView(view, true);
      views.delete(raw);
    }
    // Node elements follow the editor's own content; only misplaced ones move.
    let at = parentEl.firstChild;
    while (at && !isNodeBox(at)) at = at.nextSibling;
    for (const element of ordered) {
      if (at === element) at = at.nextSibling;
      else parentEl.insertBefore(element, at);
    }
  }

  private createView(node: SceneNode, parent: SceneNode | RootNode, live: boolean, chain: string[]): NodeView {
    const view: NodeView = {
      node: toRaw(node),
      el: document.createElement('div'),
      tag: '',
      content: [],
      placed: [],
      scope: null,
      children: new Map(),
      engine: null,
      embed: null,
      alive: true,
      layers: [],
      wrappers: [],
    };
    if (live) this.views.set(view.node, view);
    const run = () => {
      this.renderContent(view, node, live, chain);
      this.renderPlacement(view, node, parent);
    };
    if (!live) {
      run();
      if (holdsChildren(node)) this.reconcile(view.el, node, view.children, false, chain);
      return view;
    }
    view.scope = effectScope();
    view.scope.run(() => {
      nodeEffect(view, () => this.renderContent(view, node, live, chain));
      nodeEffect(view, () => this.renderPlacement(view, node, parent));
      // Before the children: they go into the innermost layer.
      nodeEffect(view, () => this.renderLayers(view));
      nodeEffect(view, () => {
        if (holdsChildren(node)) this.reconcile(view.layers[view.layers.length - 1] ?? view.el, node, view.children, true, chain);
      });
    });
    return view;
  }

  private disposeView(view: NodeView, removeElement: boolean) {
    view.alive = false;
    view.scope?.stop();
    view.engine?.stop();
    view.engine = null;
    if (view.embed) this.disposeEmbed(view.embed);
    view.embed = null;
    for (const child of view.children.values()) this.disposeView(child, false);
    view.children.clear();
    // A node moved to another parent may already have its new view here: leave that one.
    if (this.views.get(view.node) === view) this.views.delete(view.node);
    if (removeElement) (view.wrappers[0] ?? view.el).remove();
  }

  /** Keeps the node's animation layer divs in line with the animators' enabled tracks. */
  private renderLayers(view: NodeView) {
    const plan = this.layers?.value;
    const id = view.node.id;
    const own = plan?.own.get(id) ?? NO_LAYERS;
    if (!sameClasses(view.layers, own)) {
      const host = view.layers[view.layers.length - 1] ?? view.el;
      const children = Array.from(host.childNodes).filter(isNodeBox);
      view.layers[0]?.remove();
      view.layers = layerChain(own);
      if (view.layers.length) view.el.append(view.layers[0]!);
      (view.layers[view.layers.length - 1] ?? view.el).append(...children);
    }
    const wrap = plan?.wrap.get(id) ?? NO_LAYERS;
    if (!sameClasses(view.wrappers, wrap)) {
      const outer = view.wrappers[0] ?? view.el;
      const wrappers = layerChain(wrap);
      const next = wrappers[0] ?? view.el;
      if (next !== outer) outer.parentNode?.insertBefore(next, outer);
      wrappers[wrappers.length - 1]?.append(view.el);
      if (view.wrappers[0] && view.wrappers[0] !== next) view.wrappers[0].remove();
      view.wrappers = wrappers;
    }
  }

  private renderPlacement(view: NodeView, node: SceneNode, parent: SceneNode | RootNode) {
    const flowing = parent.id !== '__root__' && compilerOf(parent as SceneNode).childrenFlow(parent as SceneNode);
    const style = view.el.style;
    const names: string[] = [];
    for (const declaration of placementDeclarations(node, flowing)) {
      for (const part of declaration.split(';')) {
        const parsed = parseDeclaration(part);
        if (!parsed) continue;
        style.setProperty(parsed[0], parsed[1]);
        names.push(parsed[0]);
      }
    }
    for (const name of view.placed) if (!names.includes(name)) style.removeProperty(name);
    view.placed = names;
  }

  /** The element, its classes and the editor's content for a node: where the editor differs from the game. */
  private renderContent(view: NodeView, node: SceneNode, live: boolean, chain: string[]) {
    const t = (key: string) => this.services.text(`sceneCanvas.${key}`);
    const p = node.props as Record<string, unknown>;
    const str = (value: unknown) => (typeof value === 'string' ? value : '');
    const parts: Node[] = [];
    let tag = compilerOf(node).element(node);
    const setUp: ((element: HTMLElement) => void)[] = [];
    const placeholder = (text: string, kind = '') => parts.push(el('span', `ox-placeholder ${kind}`.trim(), text));
    // A node's player is kept when its set-up below takes it over, and disposed otherwise.
    const previousEmbed = view.embed;
    view.embed = null;
    const fileName = (path: string) => path.split('/').pop() ?? path;

    switch (node.type) {
      case 'text': {
        const content = str(p.content);
        parts.push(document.createTextNode(content || t('emptyText')));
        break;
      }
      case 'image': {
        const src = str(p.src);
        const url = src ? this.url(src) : null;
        if (!src || url === null) {
          if (tag === 'img') tag = 'div';
          placeholder(t('noSource'));
        } else if (tag === 'img') {
          if (typeof url === 'string') setUp.push((img) => ((img as HTMLImageElement).src = url));
          else tag = 'div';
        } else if (node.children?.length && typeof url === 'string' && !p.nineslice && p.objectFit !== 'tile') {
          const size = p.objectFit === 'contain' ? 'contain' : p.objectFit === 'cover' ? 'cover' : '100% 100%';
          setUp.push((div) =>
            Object.assign(div.style, {
              backgroundImage: cssUrl(url),
              backgroundSize: size,
              backgroundRepeat: 'no-repeat',
              backgroundPosition: 'center',
            }),
          );
        }
        break;
      }
      case 'video': {
        tag = 'div';
        const src = str(p.src);
        parts.push(el('span', 'ox-video', src ? `🎞 ${fileName(src)}` : t('noSource')));
        break;
      }
      case 'button': {
        const src = str(p.src);
        const url = src ? this.url(src) : null;
        if (typeof url === 'string') setUp.push((button) => (button.style.backgroundImage = cssUrl(url)));
        else if (url !== PENDING) placeholder(t('button'), 'ox-dashed');
        const target = str(p.actionTarget).trim();
        if (p.action === 'changeScene' && target) parts.push(el('span', 'ox-badge-action', `→ ${target}`));
        else if (p.action === 'runAction' && target) parts.push(el('span', 'ox-badge-action', `⚡ ${target}`));
        break;
      }
      case 'checkbox': {
        const box = el('input') as HTMLInputElement;
        box.type = 'checkbox';
        box.checked = !!p.checked;
        box.tabIndex = -1;
        const label = el('span', '', str(p.label) || 'Option');
        if (typeof p.color === 'string' && p.color) label.style.color = p.color;
        if (p.fontSize !== undefined) label.style.fontSize = `${num(p.fontSize, 13)}px`;
        if (typeof p.fontFamily === 'string' && p.fontFamily) label.style.fontFamily = `${cssString(p.fontFamily)}, sans-serif`;
        parts.push(box, label);
        break;
      }
      case 'slider':
        setUp.push((input) => {
          Object.assign(input as HTMLInputElement, { type: 'range', tabIndex: -1 });
          for (const [field, fallback] of [
            ['min', 0],
            ['max', 100],
            ['step', 1],
            ['value', 50],
          ] as const)
            (input as HTMLInputElement)[field] = String(num(p[field], fallback));
        });
        break;
      case 'textinput':
        setUp.push((input) => {
          const field = input as HTMLInputElement | HTMLTextAreaElement;
          field.tabIndex = -1;
          field.readOnly = true;
          field.placeholder = str(p.placeholder);
          field.value = str(p.value);
        });
        break;
      case 'scene':
        tag = 'div';
        this.instanceContent(str(p.scenePath), chain, parts, t);
        break;
      case 'scene3d':
        if (live && str(p.scene3dPath) && this.services.ox3dPlayer && this.services.moduleOn?.('3d')) {
          setUp.push((canvas) => this.startOx3d(view, canvas as HTMLCanvasElement, node, previousEmbed));
          break;
        }
        tag = 'div';
        placeholder(str(p.scene3dPath) ? `3D · ${fileName(str(p.scene3dPath))}` : t('noScene'));
        break;
      case 'spine':
        if (live && str(p.spineSkeletonPath) && str(p.spineAtlasPath) && this.services.spineLoader && this.services.moduleOn?.('spine')) {
          setUp.push((element) => this.startSpine(view, element, node, previousEmbed));
          break;
        }
        placeholder(str(p.spineSkeletonPath) && str(p.spineAtlasPath) ? `Spine · ${fileName(str(p.spineSkeletonPath))}` : t('noSkeleton'));
        break;
      case 'marker':
      case 'animator':
        {
          const pin = el('span', 'ox-pin', node.type === 'marker' ? '⌖' : '▶');
          pin.style.setProperty('--ox-type', nodeColour(node.type));
          parts.push(pin);
        }
        break;
      case 'particles':
        setUp.push((canvas) => this.startParticles(view, canvas as HTMLCanvasElement, node));
        break;
    }

    if (view.tag !== tag) this.replaceElement(view, tag);
    const element = view.el;
    element.className = nodeClass(node);
    element.classList.add(live ? 'ox-node' : 'ox-content-node', `ox-${node.type}`);
    if (node.visible === false) element.classList.add('ox-hidden');
    const playing = live ? this.playingClasses.get(node.id) : undefined;
    if (playing) element.classList.add(playing);
    element.dataset.nodeId = node.id;
    // The element's own inline look is the editor's: cleared, then set again below.
    for (const name of ['background-image', 'background-size', 'background-repeat', 'background-position'])
      element.style.removeProperty(name);
    for (const part of view.content) part.parentNode?.removeChild(part);
    element.prepend(...parts);
    view.content = parts;
    view.engine?.stop();
    view.engine = null;
    for (const step of setUp) step(element);
    if (previousEmbed && view.embed !== previousEmbed) this.disposeEmbed(previousEmbed);
  }

  private replaceElement(view: NodeView, tag: string) {
    const next = document.createElement(tag);
    const old = view.el;
    // Node children move over; the editor content is rebuilt by the caller.
    for (const child of Array.from(old.childNodes)) if (isNodeBox(child)) next.append(child);
    for (const name of view.placed) next.style.setProperty(name, old.style.getPropertyValue(name));
    old.replaceWith(next);
    view.el = next;
    view.tag = tag;
    view.content = [];
  }

  private instanceContent(path: string, chain: string[], parts: Node[], t: (key: string) => string) {
    const note = (key: string) => parts.push(el('span', 'ox-placeholder', t(key)));
    if (!path) return note('noScene');
    if (chain.includes(path)) return note('cyclic');
    const sub = this.subScene(path);
    if (sub.status === 'loading') return note('loading');
    if (sub.status === 'missing') return note('sceneNotFound');
    const content = el('div', `${rootClass(path)} ox-instance-content`);
    this.reconcile(content, sub.root, new Map(), false, [...chain, path]);
    parts.push(content);
  }

  /** Animation names of a Spine node's skeleton, once it has loaded, for the node's inspector. */
  spineAnimations(id: string): string[] {
    for (const view of this.views.values()) if (view.node.id === id && view.embed?.kind === 'spine') return view.embed.animations;
    return [];
  }

  /** A project file's URL, noted for release with the embed; null when it cannot be read. */
  private async embedUrl(embed: Embed, path: string): Promise<string | null> {
    const url = await Promise.resolve(path)
      .then((file) => this.services.fileUrl(file))
      .catch(() => null);
    if (url) embed.urls.push(url);
    return url;
  }

  private disposeEmbed(embed: Embed) {
    embed.dead = true;
    if (embed.kind === '3d') embed.player?.dispose();
    else void embed.player.then((player) => player?.dispose());
    for (const url of embed.urls.splice(0)) this.services.releaseUrl(url);
  }

  /**
   * The game's 3D player in the node's canvas: the same canvas showing the same document is only
   * resized, anything else gets a new player.
   */
  private startOx3d(view: NodeView, canvas: HTMLCanvasElement, node: SceneNode, previous: Embed | null) {
    const path = String((node.props as Record<string, unknown>).scene3dPath);
    const width = Math.max(1, Math.round(num(node.w, 1)));
    const height = Math.max(1, Math.round(num(node.h, 1)));
    if (previous?.kind === '3d' && previous.canvas === canvas && previous.path === path) {
      view.embed = previous;
      previous.player?.resize(width, height);
      return;
    }
    canvas.width = width;
    canvas.height = height;
    const embed: Ox3dEmbed = { kind: '3d', canvas, path, player: null, urls: [], dead: false };
    view.embed = embed;
    void (async () => {
      const Player = await this.services.ox3dPlayer!();
      const url = Player && !embed.dead ? await this.embedUrl(embed, path) : null;
      if (!Player || !url || embed.dead) {
        if (!url && !embed.dead) console.warn(`Ox3dPlayer: failed to load 3D scene "${path}"`);
        return;
      }
      let doc: { root?: unknown };
      try {
        doc = (await (await fetch(url)).json()) as { root?: unknown };
      } catch (error) {
        console.warn(`Ox3dPlayer: failed to load 3D scene "${path}"`, error);
        return;
      }
      if (embed.dead) return;
      embed.player = new Player(canvas, { resolveAssetUrl: (model) => this.embedUrl(embed, model) });
      await embed.player.mount(doc?.root);
      // Visible to the browser tests, which cannot reach the player itself.
      if (!embed.dead) canvas.dataset.ox3d = 'playing';
    })();
  }

  /**
   * The game's Spine loader in the node's element: a new player when the skeleton or atlas
   * changes, otherwise only the animation is switched.
   */
  private startSpine(view: NodeView, element: HTMLElement, node: SceneNode, previous: Embed | null) {
    const p = node.props as Record<string, unknown>;
    const skeleton = String(p.spineSkeletonPath);
    const atlas = String(p.spineAtlasPath);
    const animation = typeof p.animation === 'string' ? p.animation : '';
    const loop = p.loop !== false;
    if (previous?.kind === 'spine' && previous.el === element && previous.skeleton === skeleton && previous.atlas === atlas) {
      view.embed = previous;
      if (previous.animation !== animation || previous.loop !== loop) {
        previous.animation = animation;
        previous.loop = loop;
        if (animation) void previous.player.then((player) => player?.setAnimation(animation, loop));
      }
      return;
    }
    const embed: SpineEmbed = {
      kind: 'spine',
      el: element,
      skeleton,
      atlas,
      animation,
      loop,
      player: Promise.resolve(null),
      animations: [],
      urls: [],
      dead: false,
    };
    view.embed = embed;
    const folder = atlas.slice(0, atlas.lastIndexOf('/') + 1);
    embed.player = (async () => {
      const mount = await this.services.spineLoader!();
      const [skeletonUrl, atlasUrl] =
        mount && !embed.dead ? await Promise.all([this.embedUrl(embed, skeleton), this.embedUrl(embed, atlas)]) : [];
      if (!mount || embed.dead) return null;
      if (!skeletonUrl || !atlasUrl) {
        console.warn(`Spine: cannot read "${skeletonUrl ? atlas : skeleton}"`);
        return null;
      }
      const background = typeof p.backgroundColor === 'string' && p.backgroundColor ? p.backgroundColor : undefined;
      const player = await mount(element, {
        // File URLs carry no extension; the fragment tells the player which kind of skeleton it reads.
        skeletonUrl: `${skeletonUrl}#${skeleton.toLowerCase().endsWith('.json') ? 'skeleton.json' : 'skeleton.skel'}`,
        atlasUrl,
        resolveTextureUrl: (page) => this.embedUrl(embed, this.atlasPage(folder, page)),
        animation: animation || undefined,
        loop,
        backgroundColor: background,
        success: (ready) => {
          embed.animations = ready.skeleton?.data.animations.map((entry) => entry.name) ?? [];
          element.dataset.spineAnimations = embed.animations.join(',');
        },
      });
      if (embed.dead) player?.dispose();
      return embed.dead ? null : player;
    })();
  }

  /**
   * The project file of an atlas page: beside the atlas, else the image whose name matches it as
   * the game matches it (letter case, spaces and extension aside).
   */
  private atlasPage(folder: string, page: string): string {
    const images = this.services.imagePaths?.() ?? [];
    if (images.includes(folder + page)) return folder + page;
    const key = (name: string) =>
      name
        .toLowerCase()
        .replace(/ /g, '_')
        .replace(/\.[^.]*$/, '');
    return images.find((path) => key(path.split('/').pop() ?? '') === key(page)) ?? folder + page;
  }

  private startParticles(view: NodeView, canvas: HTMLCanvasElement, node: SceneNode) {
    const p = node.props as Record<string, unknown>;
    canvas.width = Math.max(1, Math.round(num(node.w, 1)));
    canvas.height = Math.max(1, Math.round(num(node.h, 1)));
    const sprite = typeof p.sprite === 'string' && p.sprite ? this.url(p.sprite) : '';
    if (sprite === PENDING) return;
    // Read field by field, so that any change of the configuration restarts the engine.
    const config: Record<string, unknown> = {};
    for (const key of Object.keys(p)) config[key] = p[key];
    config.sprite = sprite ?? '';
    for (const field of ['css', 'groups', 'states', 'events', 'referenceable']) delete config[field];
    void this.services.particleEngine().then((Engine) => {
      const ctx = canvas.getContext('2d');
      if (!Engine || !ctx || this.disposed || view.el !== canvas || view.engine) return;
      view.engine = new Engine(ctx, config);
    });
  }
}
