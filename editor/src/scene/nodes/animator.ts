// Plays animation clips on the nodes it holds: one layer div per track, nested so that tracks compose.
import type { AnimatorData } from '../animation/clips';
import { normaliseAnimatorData } from '../animation/clips';
import { escapeTemplate, handlerCall, jsString, num } from '../compiler/emit';
import { domMember, domRef } from '../compiler/scriptKeys';
import { plainCompiler, type NodeDescriptor } from './descriptor';

export interface AnimatorProps {
  animatedProperties: AnimatorData;
}

export const animatorNode: NodeDescriptor<'animator'> = {
  type: 'animator',
  labelKey: 'sceneNode.type.animator',
  size: { w: 0, h: 0 },
  defaults: () => ({ animatedProperties: { clips: [], defaultClipId: null } }),
  // Clips are edited in the animation window.
  fields: [],
  embeds: false,
  module: null,
  compiler: {
    ...plainCompiler,
    collect(node, ctx) {
      for (const layer of ctx.animator(node).layers)
        if (layer.track.targetNodeId) ctx.addWrapper(layer.track.targetNodeId, layer.className, 'animation');
    },
    trailingRules: (node, _selector, ctx) => ctx.animator(node).css,
    // Layers of tracks that animate the animator itself wrap its children, outermost first.
    behaviour(node, v, ctx) {
      const s: string[] = [];
      let inner = v;
      ctx
        .animator(node)
        .layers.filter((layer) => !layer.track.targetNodeId)
        .forEach((layer, i) => {
          const layerVar = `${v}_L${i}`;
          s.push(
            `const ${layerVar} = document.createElement("div");`,
            `${layerVar}.className = ${jsString(layer.className)};`,
            `${inner}.appendChild(${layerVar});`,
          );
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
        if (defaultClip.properties.some((track) => track.enabled)) ctx.mount('animators', `${domMember(node)}.play?.();`);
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
          s.push(
            `${v}.__oxanimEvents[${jsString(clip.id)}] = { durationMs: ${num(clip.durationMs, 1000)}, iterationCount: ${count}, markers: [${entries}] };`,
          );
        }
      }
      ctx.unmount('animators', `${domRef(node)}?.stop?.();`);
      return s;
    },
    childTarget(node, v, ctx) {
      const own = ctx.animator(node).layers.filter((layer) => !layer.track.targetNodeId).length;
      return own ? `${v}_L${own - 1}` : v;
    },
    exposed: () => true,
  },
};
