// Turns an animator's clips into layer divs and CSS keyframes: one layer per enabled track, so that
// tracks compose by nesting. The scene compiler and the editor preview share this output.
import type { SceneNode, SceneNodeOf } from '../document/nodeTypes';
import { holdsChildren } from '../nodes';
import { cssIdent, cssRule, keyframesRule, num } from '../compiler/emit';
import { animatableProperty, DEFAULT_EASE, normaliseAnimatorData, type Clip, type Track } from './clips';

export interface AnimatorLayer {
  clip: Clip;
  track: Track;
  index: number;
  className: string;
}

export interface CompiledAnimator {
  layers: AnimatorLayer[];
  /** Rules in clip and track order: keyframes, base rule, playing rule per layer. */
  css: string[];
}

/** Ids of the nodes a track may target: inside the animator, not inside instanced content. */
export function animatableTargets(animator: SceneNode): Map<string, SceneNode> {
  const targets = new Map<string, SceneNode>();
  const visit = (node: SceneNode) => {
    for (const child of node.children ?? []) {
      targets.set(child.id, child);
      if (holdsChildren(child)) visit(child);
    }
  };
  visit(animator);
  return targets;
}

const percent = (time: number) => `${Math.round(time * 1000) / 10}%`;
const unit = (value: unknown) => (value === '%' ? '%' : 'px');

function layerOrigin(animator: SceneNode, target: SceneNode | undefined): string {
  if (!target) return `${num(animator.originX, 50)}% ${num(animator.originY, 50)}%`;
  const ox = num(target.originX, 50) / 100;
  const oy = num(target.originY, 50) / 100;
  return (
    `calc(${num(target.x, 0)}${unit(target.xUnit)} + (${num(target.w, 0)}${unit(target.wUnit)}) * ${ox}) ` +
    `calc(${num(target.y, 0)}${unit(target.yUnit)} + (${num(target.h, 0)}${unit(target.hUnit)}) * ${oy})`
  );
}

/**
 * The layers of an animator: its enabled tracks whose target is its own content or a node inside
 * it, numbered per clip. Reads no keyframes, so the canvas can follow the layer structure cheaply.
 */
export function animatorLayers(animator: SceneNode): AnimatorLayer[] {
  const data = normaliseAnimatorData((animator.props as { animatedProperties?: unknown } | undefined)?.animatedProperties);
  const targets = animatableTargets(animator);
  const layers: AnimatorLayer[] = [];
  for (const clip of data.clips) {
    let index = 0;
    for (const track of clip.properties ?? []) {
      if (!track.enabled || (track.targetNodeId !== null && track.targetNodeId !== undefined && !targets.has(track.targetNodeId))) continue;
      layers.push({ clip, track, index, className: `scene-${animator.id}-clip-${clip.id}-layer-${index}` });
      index++;
    }
  }
  return layers;
}

export function compileAnimator(animator: SceneNodeOf<'animator'>): CompiledAnimator {
  const targets = animatableTargets(animator);
  const layers = animatorLayers(animator);
  const css: string[] = [];
  for (const { clip, track, className } of layers) {
    const property = animatableProperty(track.property);
    const keyframesName = `oxanim-${animator.id}-${clip.id}-${track.id}`;
    const keyframes = [...track.keyframes].sort((a, b) => a.time - b.time);
    const body = keyframes
      .map((keyframe, i) => {
        const value = property.kind === 'number' ? num(keyframe.value, property.defaultValue as number) : String(keyframe.value);
        const lines = [`${property.cssProperty}: ${property.cssValue(value)};`];
        if (i < keyframes.length - 1)
          lines.push(`animation-timing-function: cubic-bezier(${(keyframe.easeOut ?? DEFAULT_EASE).join(', ')});`);
        return `${percent(keyframe.time)} { ${lines.join(' ')} }`;
      })
      .join(' ');
    css.push(keyframesRule(keyframesName, body));
    const base = [
      `position: absolute; inset: 0; transform-origin: ${layerOrigin(animator, targets.get(track.targetNodeId ?? ''))}; pointer-events: none;`,
    ];
    if (property.key === 'borderColor') base[0] += ' border-style: solid; border-width: 2px; box-sizing: border-box;';
    css.push(cssRule(`.${cssIdent(className)}`, base));
    const iterations = clip.iterationCount === 'infinite' ? 'infinite' : num(clip.iterationCount, 1);
    css.push(
      cssRule(`.${cssIdent(`scene-${animator.id}--playing-${clip.id}`)} .${cssIdent(className)}`, [
        `animation: ${cssIdent(keyframesName)} ${num(clip.durationMs, 1000)}ms linear ${iterations} ${/^[a-z-]+$/.test(clip.fillMode) ? clip.fillMode : 'forwards'};`,
        'animation-play-state: var(--oxanim-play-state, running);',
      ]),
    );
  }
  return { layers, css };
}
