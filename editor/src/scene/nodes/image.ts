// A picture: an img, or a div when it is nine-sliced, tiled or holds children; also a mask over
// another node and a draggable piece.
import type { SceneNodeOf } from '../document/nodeTypes';
import { assetPath, cssIdent, cssRule, cssUrl, isSet, jsString, num } from '../compiler/emit';
import { plainCompiler, type CompileContext, type NodeDescriptor } from './descriptor';

export interface ImageProps {
  src: string;
  objectFit: 'contain' | 'cover' | 'fill' | 'none' | 'scale-down' | 'tile';
  alt: string;
  flipH: boolean;
  flipV: boolean;
  nineslice: boolean;
  sliceTop: number;
  sliceRight: number;
  sliceBottom: number;
  sliceLeft: number;
  fill: boolean;
  borderRepeat: 'stretch' | 'repeat' | 'round';
  maskMode: 'none' | 'add' | 'exclude';
  maskTargetId: string | null;
  draggable: boolean;
  dragGroup: string;
  dragReturnOnInvalidDrop: boolean;
}

type ImageNode = SceneNodeOf<'image'>;

function imageKind(node: ImageNode): 'nineslice' | 'tile' | 'withChildren' | 'plain' {
  if (node.props.nineslice) return 'nineslice';
  if (node.props.objectFit === 'tile') return 'tile';
  if (node.children?.length) return 'withChildren';
  return 'plain';
}

/** A mirror about the box's centre, composed after the node's own transform about its origin. */
function flipTransform(node: ImageNode): string[] {
  const fx = node.props.flipH ? -1 : 1;
  const fy = node.props.flipV ? -1 : 1;
  if (fx === 1 && fy === 1) return [];
  const ox = num(node.originX, 50);
  const oy = num(node.originY, 50);
  if (ox === 50 && oy === 50) return [`scale(${fx}, ${fy})`];
  return [`translate(${50 - ox}%, ${50 - oy}%)`, `scale(${fx}, ${fy})`, `translate(${ox - 50}%, ${oy - 50}%)`];
}

function maskDeclarations(image: ImageNode, ctx: CompileContext): string[] {
  const fit = image.props.objectFit;
  const [size, repeat, position] =
    fit === 'cover'
      ? ['cover', 'no-repeat', 'center']
      : fit === 'fill'
        ? ['100% 100%', 'no-repeat', 'center']
        : fit === 'none'
          ? ['auto', 'no-repeat', 'center']
          : fit === 'tile'
            ? ['auto', 'repeat', '0% 0%']
            : ['contain', 'no-repeat', 'center'];
  const url = ctx.assetUrl(image.props.src);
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

/**
 * The mask layer an image lays around the node it masks, or null when it masks nothing: the game
 * and the editor's canvas wrap that node in a div of this class.
 */
export function maskLayerOf(image: SceneNodeOf<'image'>, nodeIds: ReadonlySet<string>): { targetId: string; className: string } | null {
  const p = image.props;
  if (p.nineslice || !p.src || !p.maskMode || p.maskMode === 'none') return null;
  if (!p.maskTargetId || p.maskTargetId === image.id || !nodeIds.has(p.maskTargetId)) return null;
  return { targetId: p.maskTargetId, className: `scene-${p.maskTargetId}-mask-${image.id}` };
}

const nineSliced = { key: 'nineslice', is: [true] } as const;
const slice = (key: 'sliceTop' | 'sliceRight' | 'sliceBottom' | 'sliceLeft') =>
  ({ key, labelKey: `sceneNode.field.${key}`, kind: 'number', min: 0, max: 200, unit: 'px', when: nineSliced }) as const;

export const imageNode: NodeDescriptor<'image'> = {
  type: 'image',
  labelKey: 'sceneNode.type.image',
  size: { w: 256, h: 256 },
  defaults: () => ({
    src: '',
    objectFit: 'contain',
    alt: '',
    flipH: false,
    flipV: false,
    nineslice: false,
    sliceTop: 10,
    sliceRight: 10,
    sliceBottom: 10,
    sliceLeft: 10,
    fill: true,
    borderRepeat: 'stretch',
    maskMode: 'none',
    maskTargetId: null,
    draggable: false,
    dragGroup: '',
    dragReturnOnInvalidDrop: true,
  }),
  fields: [
    { key: 'src', labelKey: 'sceneNode.field.image', kind: 'asset', asset: 'image' },
    {
      key: 'objectFit',
      labelKey: 'sceneNode.field.objectFit',
      kind: 'select',
      options: [{ value: 'contain' }, { value: 'cover' }, { value: 'fill' }, { value: 'none' }, { value: 'scale-down' }, { value: 'tile' }],
    },
    { key: 'alt', labelKey: 'sceneNode.field.alt', kind: 'text' },
    { key: 'flipH', labelKey: 'sceneNode.field.flipH', kind: 'boolean' },
    { key: 'flipV', labelKey: 'sceneNode.field.flipV', kind: 'boolean' },
    { key: 'nineslice', labelKey: 'sceneNode.field.nineslice', kind: 'boolean' },
    slice('sliceTop'),
    slice('sliceRight'),
    slice('sliceBottom'),
    slice('sliceLeft'),
    { key: 'fill', labelKey: 'sceneNode.field.fillCentre', kind: 'boolean', when: nineSliced },
    {
      key: 'borderRepeat',
      labelKey: 'sceneNode.field.borderRepeat',
      kind: 'select',
      when: nineSliced,
      options: [{ value: 'stretch' }, { value: 'repeat' }, { value: 'round' }],
    },
    {
      key: 'maskMode',
      labelKey: 'sceneNode.field.maskMode',
      kind: 'select',
      options: [{ value: 'none' }, { value: 'add' }, { value: 'exclude' }],
    },
    { key: 'maskTargetId', labelKey: 'sceneNode.field.maskTarget', kind: 'node', when: { key: 'maskMode', is: ['add', 'exclude'] } },
    { key: 'draggable', labelKey: 'sceneNode.field.draggable', kind: 'boolean' },
    { key: 'dragGroup', labelKey: 'sceneNode.field.dragGroup', kind: 'text', when: { key: 'draggable', is: [true] } },
    { key: 'dragReturnOnInvalidDrop', labelKey: 'sceneNode.field.dragReturn', kind: 'boolean', when: { key: 'draggable', is: [true] } },
  ],
  embeds: false,
  module: null,
  compiler: {
    ...plainCompiler,
    collect(image, ctx) {
      const mask = maskLayerOf(image, ctx.nodeIds);
      if (!mask) return;
      const layerClass = mask.className;
      ctx.addWrapper(mask.targetId, layerClass, 'mask');
      ctx.addMaskRule(
        image.id,
        cssRule(`.${cssIdent(layerClass)}`, ['position: absolute; inset: 0; pointer-events: none;', ...maskDeclarations(image, ctx)]),
      );
    },
    element: (node) => (imageKind(node) === 'plain' ? 'img' : 'div'),
    transforms: (node) => (imageKind(node) === 'plain' ? flipTransform(node) : []),
    declarations(node, ctx) {
      const p = node.props;
      const d: string[] = [];
      const kind = imageKind(node);
      if (kind === 'nineslice') {
        if (p.src) {
          const [t, r, b, l] = [p.sliceTop, p.sliceRight, p.sliceBottom, p.sliceLeft].map((v) => num(v, 10));
          d.push(
            `border-image-source: ${ctx.assetUrl(p.src)};`,
            `border-image-slice: ${t} ${r} ${b} ${l}${p.fill === false ? '' : ' fill'};`,
            `border-image-width: ${t}px ${r}px ${b}px ${l}px;`,
            `border-image-repeat: ${p.borderRepeat || 'stretch'};`,
            'border-image-outset: 0;',
          );
        }
        d.push('background: transparent;');
      } else if (kind === 'tile') {
        d.push('display: block;');
        if (p.src) d.push(`background-image: ${ctx.assetUrl(p.src)};`);
        d.push('background-repeat: repeat;', 'background-size: auto;');
      } else {
        d.push('display: block;');
        if (isSet(p.objectFit)) d.push(`object-fit: ${p.objectFit};`);
      }
      return d;
    },
    statements(node, v) {
      const p = node.props;
      const s: string[] = [];
      const kind = imageKind(node);
      if (kind === 'plain') {
        if (p.src) s.push(`${v}.src = ${jsString(assetPath(p.src))};`);
        if (p.alt) s.push(`${v}.alt = ${jsString(p.alt)};`);
        if (node.userSelect !== false) s.push(`${v}.draggable = false;`);
      } else if (kind === 'withChildren') {
        if (p.src) s.push(`${v}.style.backgroundImage = ${jsString(cssUrl(assetPath(p.src)))};`);
        const size = p.objectFit === 'contain' ? 'contain' : p.objectFit === 'cover' ? 'cover' : '100% 100%';
        s.push(
          `${v}.style.backgroundSize = ${jsString(size)};`,
          `${v}.style.backgroundRepeat = "no-repeat";`,
          `${v}.style.backgroundPosition = "center";`,
        );
      }
      if (p.draggable) {
        s.push(
          `DragDropManager.registerDraggable(${v}, { dragGroup: ${jsString(p.dragGroup ?? '')}, dragReturnOnInvalidDrop: ${p.dragReturnOnInvalidDrop !== false} });`,
        );
      }
      return s;
    },
  },
};
