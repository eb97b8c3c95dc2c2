// What each node type tells the rest of the editor: its props and their defaults, its label, the
// inspector's fields, and the hooks the scene compiler calls for it while it walks the tree.
import type { CompiledAnimator } from '../animation/compileAnimator';
import type { TextStyle } from '../compiler/sceneBuilder';
import type { SceneNode, SceneNodeOf } from '../document/nodeTypes';
import type { NodeType, PropsByType } from '.';

export type FieldKind =
  | 'number'
  | 'text'
  | 'colour'
  | 'select'
  | 'boolean'
  /** A project file, picked by `asset`. */
  | 'asset'
  /** A scene script method, "name" or "name(args)". */
  | 'handler'
  | 'font'
  | 'textStyle'
  /** Another node of the scene, by id. */
  | 'node'
  /** The key of a scene that is not a sub-scene. */
  | 'sceneKey'
  /** Overrides of the instanced scene's variables. */
  | 'sceneVars';

export type AssetKind = 'image' | 'video' | 'subScene' | 'scene3d' | 'spineSkeleton' | 'spineAtlas';

export interface FieldOption {
  value: string | number;
  /** Shown instead of the value where the value is not readable as it is. */
  labelKey?: string;
}

/** One inspector field: the prop it edits and how. Ranges and units are those of the document format. */
export interface FieldDescriptor<P> {
  key: keyof P & string;
  labelKey: string;
  kind: FieldKind;
  min?: number;
  max?: number;
  step?: number;
  unit?: string;
  options?: readonly FieldOption[];
  asset?: AssetKind;
  multiline?: boolean;
  /** Shown only while another prop holds one of these values. */
  when?: { key: keyof P & string; is: readonly unknown[] };
}

/** Where the scene's mount code collects a line; the buckets run in this order. */
export type MountBucket = 'animators' | 'particles' | 'scene3d' | 'spine' | 'instances';

/** The compiler's state as the hooks see it. */
export interface CompileContext {
  readonly include3d: boolean;
  readonly includeSpine: boolean;
  /** Ids of every node the walk compiles (instanced content excluded). */
  readonly nodeIds: ReadonlySet<string>;
  textStyle(key: unknown): TextStyle | undefined;
  /** A project file as a CSS `url()`: the built game's asset path, or what the editor's canvas loaded it as. */
  assetUrl(path: unknown): string;
  /** Wraps a node in a layer div. Mask layers sit inside animation layers whatever the walk order. */
  addWrapper(targetId: string, className: string, layer: 'mask' | 'animation'): void;
  /** A mask layer's rule, written in the mask image's block. */
  addMaskRule(imageId: string, rule: string): void;
  /** An animator's clips as layers and CSS, compiled once per compilation. */
  animator(node: SceneNodeOf<'animator'>): CompiledAnimator;
  mount(bucket: MountBucket, ...lines: string[]): void;
  /** Teardown lines: animators stop before the players are disposed. */
  unmount(bucket: 'animators' | 'players', line: string): void;
}

/** The compiler's per-type steps, in the order it calls them for a node. */
export interface NodeCompiler<N> {
  /** Before the walk, for every node: records what other nodes need to know (mask layers, animation layers). */
  collect(node: N, ctx: CompileContext): void;
  /** The element the node is created as. */
  element(node: N): string;
  /** Transforms after the node's own rotation, scale and skew. */
  transforms(node: N): string[];
  /** The type's declarations in the node's main rule, before its own `css`. */
  declarations(node: N, ctx: CompileContext): string[];
  /** Rules right after the main rule. */
  leadingRules(node: N, selector: string, ctx: CompileContext): string[];
  /** Rules after the node's groups and states. */
  trailingRules(node: N, selector: string, ctx: CompileContext): string[];
  /** Creation statements after the class and id, before the event listeners. */
  statements(node: N, v: string, ctx: CompileContext): string[];
  /** Statements after the event listeners: animation layers, drop zones. */
  behaviour(node: N, v: string, ctx: CompileContext): string[];
  /** The element the node's children are appended to. */
  childTarget(node: N, v: string, ctx: CompileContext): string;
  /** Whether the children flow in a layout instead of being placed. */
  childrenFlow(node: N): boolean;
  /** Reached by the script as `this.dom.<key>` even when not made referenceable. */
  exposed(node: N): boolean;
  /** Mount and unmount code, once per exposed script key. */
  mount(node: N, ctx: CompileContext): void;
  /** The file the node plays through its type's module, or null when it has none to play. */
  moduleContent(node: N): string | null;
}

export interface NodeDescriptor<T extends NodeType> {
  type: T;
  labelKey: string;
  /** Size of a new node. */
  size: { w: number; h: number };
  /** Props of a new node. */
  defaults(): PropsByType[T];
  fields: readonly FieldDescriptor<PropsByType[T]>[];
  /** Shows content from another file: never holds children, and lets the pointer through to what it mounts. */
  embeds: boolean;
  /** The project module the type belongs to: offered only while it is on, compiled without its player while it is off. */
  module: '3d' | 'spine' | null;
  compiler: NodeCompiler<SceneNodeOf<T>>;
}

/**
 * The steps of a type that adds nothing of its own: a div, placed, with nothing to mount. Types
 * spread it and replace what they do differently; its keys are the full list of hooks.
 */
export const plainCompiler: NodeCompiler<SceneNode> = {
  collect() {},
  element: () => 'div',
  transforms: () => [],
  declarations: () => [],
  leadingRules: () => [],
  trailingRules: () => [],
  statements: () => [],
  behaviour: () => [],
  childTarget: (_node, v) => v,
  childrenFlow: () => false,
  exposed: () => false,
  mount() {},
  moduleContent: () => null,
};
