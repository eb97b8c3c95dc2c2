// A canvas on which the particle engine draws an emitter; every prop is the engine's configuration.
import { assetPath } from '../compiler/emit';
import { domMember, domRef } from '../compiler/scriptKeys';
import { plainCompiler, type FieldDescriptor, type NodeDescriptor } from './descriptor';
import { canvasSize } from './shared';

export interface ParticlesProps {
  spawnShape: 'rect' | 'circle' | 'point';
  /** Percent of half the smaller box side. */
  spawnRadius: number;
  /** Percent of the box. */
  spawnWidth: number;
  spawnHeight: number;
  /** The spawn area's centre, percent of the box. */
  spawnOffsetX: number;
  spawnOffsetY: number;
  loop: boolean;
  prewarm: boolean;
  autoplay: boolean;
  burstCount: number;
  emissionRate: number;
  maxParticles: number;
  lifetimeMin: number;
  lifetimeMax: number;
  /** Degrees; 0 points right, -90 up. */
  direction: number;
  spread: number;
  speedMin: number;
  speedMax: number;
  gravity: number;
  noise: number;
  sizeStart: number;
  sizeEnd: number;
  opacityStart: number;
  opacityEnd: number;
  rotationSpeed: number;
  /** Used when there is no sprite. */
  colorStart: string;
  colorEnd: string;
  sprite: string;
  blendMode: 'normal' | 'add';
}

type Field = FieldDescriptor<ParticlesProps>;
const number = (key: Field['key'], labelKey: string, unit?: string, range: Partial<Field> = {}): Field => ({
  key,
  labelKey: `sceneNode.field.${labelKey}`,
  kind: 'number',
  ...(unit ? { unit } : {}),
  ...range,
});
const percent = { min: 0, max: 100 };
const opacity = { min: 0, max: 1, step: 0.01 };

export const particlesNode: NodeDescriptor<'particles'> = {
  type: 'particles',
  labelKey: 'sceneNode.type.particles',
  size: { w: 200, h: 200 },
  defaults: () => ({
    spawnShape: 'rect',
    spawnRadius: 100,
    spawnWidth: 100,
    spawnHeight: 100,
    spawnOffsetX: 50,
    spawnOffsetY: 50,
    loop: true,
    prewarm: false,
    autoplay: true,
    burstCount: 20,
    emissionRate: 20,
    maxParticles: 200,
    lifetimeMin: 1000,
    lifetimeMax: 2000,
    direction: -90,
    spread: 30,
    speedMin: 20,
    speedMax: 60,
    gravity: 0,
    noise: 0,
    sizeStart: 8,
    sizeEnd: 0,
    opacityStart: 1,
    opacityEnd: 0,
    rotationSpeed: 0,
    colorStart: '#ffffff',
    colorEnd: '#ffffff',
    sprite: '',
    blendMode: 'normal',
  }),
  fields: [
    {
      key: 'spawnShape',
      labelKey: 'sceneNode.field.spawnShape',
      kind: 'select',
      options: [{ value: 'rect' }, { value: 'circle' }, { value: 'point' }],
    },
    { ...number('spawnRadius', 'spawnRadius', '%'), when: { key: 'spawnShape', is: ['circle'] } },
    { ...number('spawnWidth', 'spawnWidth', '%'), when: { key: 'spawnShape', is: ['rect'] } },
    { ...number('spawnHeight', 'spawnHeight', '%'), when: { key: 'spawnShape', is: ['rect'] } },
    number('spawnOffsetX', 'spawnOffsetX', '%', percent),
    number('spawnOffsetY', 'spawnOffsetY', '%', percent),
    { key: 'loop', labelKey: 'sceneNode.field.loop', kind: 'boolean' },
    { key: 'prewarm', labelKey: 'sceneNode.field.prewarm', kind: 'boolean', when: { key: 'loop', is: [true] } },
    { key: 'autoplay', labelKey: 'sceneNode.field.autoplay', kind: 'boolean' },
    { ...number('burstCount', 'burstCount'), when: { key: 'loop', is: [false] } },
    { ...number('emissionRate', 'emissionRate', '/s'), when: { key: 'loop', is: [true] } },
    number('maxParticles', 'maxParticles'),
    number('lifetimeMin', 'lifetimeMin', 'ms'),
    number('lifetimeMax', 'lifetimeMax', 'ms'),
    number('direction', 'direction', 'deg'),
    number('spread', 'spread', 'deg'),
    number('speedMin', 'speedMin', 'px/s'),
    number('speedMax', 'speedMax', 'px/s'),
    number('gravity', 'gravity', 'px/s²'),
    number('noise', 'noise', 'px/s'),
    number('sizeStart', 'sizeStart', 'px'),
    number('sizeEnd', 'sizeEnd', 'px'),
    number('opacityStart', 'opacityStart', undefined, opacity),
    number('opacityEnd', 'opacityEnd', undefined, opacity),
    number('rotationSpeed', 'rotationSpeed', 'deg/s'),
    { key: 'colorStart', labelKey: 'sceneNode.field.colourStart', kind: 'colour' },
    { key: 'colorEnd', labelKey: 'sceneNode.field.colourEnd', kind: 'colour' },
    { key: 'sprite', labelKey: 'sceneNode.field.sprite', kind: 'asset', asset: 'image' },
    { key: 'blendMode', labelKey: 'sceneNode.field.blendMode', kind: 'select', options: [{ value: 'normal' }, { value: 'add' }] },
  ],
  embeds: false,
  module: null,
  compiler: {
    ...plainCompiler,
    element: () => 'canvas',
    statements: (node, v) => [...canvasSize(node, v), `${v}.dataset.particles = "true";`],
    exposed: () => true,
    mount(node, ctx) {
      const dom = domMember(node);
      // The engine takes the props as they are, less what the compiler itself uses.
      const config: Record<string, unknown> = { ...node.props, sprite: assetPath(node.props.sprite) };
      for (const field of ['css', 'groups', 'states', 'events', 'referenceable']) delete config[field];
      ctx.mount(
        'particles',
        `if (window.ParticleEngine) ${dom}._particleEngine = new ParticleEngine(${dom}.getContext("2d"), ${JSON.stringify(config)});`,
      );
      ctx.unmount('players', `${domRef(node)}?._particleEngine?.stop();`);
    },
  },
};
