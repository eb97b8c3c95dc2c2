// The node types of a scene document, their sizes and the props a new node starts with.

export type Unit = 'px' | '%';

export interface SceneNode {
  name: string;
  id: string;
  type: string;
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
  props: Record<string, any>; // eslint-disable-line @typescript-eslint/no-explicit-any
  children: SceneNode[];
  locked?: boolean;
}

export interface SceneDocument {
  version: 1;
  name: string;
  description: string;
  refImage: { path: string };
  root: SceneNode;
}

export const ROOT_ID = '__root__';

interface NodeTypeInfo {
  label: string;
  w: number;
  h: number;
  props: () => Record<string, unknown>;
}

export const nodeTypes: Record<string, NodeTypeInfo> = {
  container: {
    label: 'Container', w: 400, h: 300,
    props: () => ({
      background: 'rgba(255,255,255,0.04)', borderRadius: 0, overflow: 'visible', borderWidth: 0, borderColor: '#ffffff',
      layout: 'none', gap: 8, padding: 0, alignItems: 'flex-start', justifyContent: 'flex-start', wrap: false, gridColumns: 3,
      isDropZone: false, acceptGroups: '', onDropAction: '', highlightOnHover: true,
    }),
  },
  text: {
    label: 'Text', w: 320, h: 80,
    props: () => ({
      content: 'New text node', styleKey: '', fontFamily: '', fontSize: 20, fontWeight: 400, fontStyle: 'normal', color: '',
      textAlign: 'left', lineHeight: 1.55, letterSpacing: 0,
    }),
  },
  image: {
    label: 'Image', w: 256, h: 256,
    props: () => ({
      src: '', objectFit: 'contain', alt: '', flipH: false, flipV: false, nineslice: false,
      sliceTop: 10, sliceRight: 10, sliceBottom: 10, sliceLeft: 10, fill: true, borderRepeat: 'stretch',
      maskMode: 'none', maskTargetId: null, draggable: false, dragGroup: '', dragReturnOnInvalidDrop: true,
    }),
  },
  video: { label: 'Video', w: 400, h: 225, props: () => ({ src: '', autoplay: false, loop: false, objectFit: 'cover' }) },
  button: {
    label: 'Button', w: 220, h: 80,
    props: () => ({ src: '', hoverSrc: '', pressSrc: '', objectFit: 'contain', action: 'none', actionTarget: '' }),
  },
  slider: {
    label: 'Slider', w: 220, h: 24,
    props: () => ({ min: 0, max: 100, value: 50, step: 1, action: '', actionEnd: '', trackSrc: '', handleSrc: '', fillSrc: '' }),
  },
  checkbox: {
    label: 'Checkbox', w: 160, h: 24,
    props: () => ({
      label: 'Option', checked: false, changeAction: '', fontFamily: '', fontSize: 13, color: '', checkboxSrc: '', tickSrc: '',
      boxSize: 18, disabled: false,
    }),
  },
  textinput: {
    label: 'Text Input', w: 220, h: 36,
    props: () => ({
      placeholder: 'Type here...', value: '', multiline: false, changeAction: '', fontFamily: '', fontSize: 13, color: '',
      placeholderColor: 'rgba(255,255,255,0.4)', overflow: 'hidden', disabled: false,
    }),
  },
  scene: { label: 'Scene Instance', w: 1280, h: 720, props: () => ({ scenePath: '', varValues: {}, overflow: 'visible' }) },
  scene3d: { label: '3D Scene Instance', w: 480, h: 270, props: () => ({ scene3dPath: '' }) },
  spine: {
    label: 'Spine Character', w: 300, h: 400,
    props: () => ({ spineSkeletonPath: '', spineAtlasPath: '', animation: '', loop: true, backgroundColor: '' }),
  },
  marker: { label: 'Marker', w: 0, h: 0, props: () => ({}) },
  animator: { label: 'Animator', w: 0, h: 0, props: () => ({ animatedProperties: { clips: [], defaultClipId: null } }) },
  particles: {
    label: 'Particles', w: 200, h: 200,
    props: () => ({
      spawnShape: 'rect', spawnRadius: 100, spawnWidth: 100, spawnHeight: 100, spawnOffsetX: 50, spawnOffsetY: 50,
      loop: true, prewarm: false, autoplay: true, burstCount: 20, emissionRate: 20, maxParticles: 200,
      lifetimeMin: 1000, lifetimeMax: 2000, direction: -90, spread: 30, speedMin: 20, speedMax: 60, gravity: 0, noise: 0,
      sizeStart: 8, sizeEnd: 0, opacityStart: 1, opacityEnd: 0, rotationSpeed: 0, colorStart: '#ffffff', colorEnd: '#ffffff',
      sprite: '', blendMode: 'normal',
    }),
  },
};

/** Node types whose content comes from elsewhere and which therefore never hold children. */
export const leafTypes = new Set(['scene', 'scene3d', 'spine']);

export const nodeEventNames = ['click', 'mouseenter', 'mouseleave', 'mousedown', 'mouseup', 'contextmenu', 'focus', 'blur', 'keydown', 'keyup'];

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
