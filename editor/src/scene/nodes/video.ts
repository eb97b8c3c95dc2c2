// A video asset in a video element.
import { assetPath, isSet, jsString } from '../compiler/emit';
import { plainCompiler, type NodeDescriptor } from './descriptor';
import { fitOptions } from './shared';

export interface VideoProps {
  src: string;
  autoplay: boolean;
  loop: boolean;
  objectFit: 'contain' | 'cover' | 'fill';
}

export const videoNode: NodeDescriptor<'video'> = {
  type: 'video',
  labelKey: 'sceneNode.type.video',
  size: { w: 400, h: 225 },
  defaults: () => ({ src: '', autoplay: false, loop: false, objectFit: 'cover' }),
  fields: [
    { key: 'src', labelKey: 'sceneNode.field.video', kind: 'asset', asset: 'video' },
    { key: 'autoplay', labelKey: 'sceneNode.field.autoplay', kind: 'boolean' },
    { key: 'loop', labelKey: 'sceneNode.field.loop', kind: 'boolean' },
    { key: 'objectFit', labelKey: 'sceneNode.field.objectFit', kind: 'select', options: fitOptions },
  ],
  embeds: false,
  module: null,
  compiler: {
    ...plainCompiler,
    element: () => 'video',
    declarations: (node) => ['display: block;', ...(isSet(node.props.objectFit) ? [`object-fit: ${node.props.objectFit};`] : [])],
    statements(node, v) {
      const p = node.props;
      const s: string[] = [];
      if (p.src) s.push(`${v}.src = ${jsString(assetPath(p.src))};`);
      if (p.autoplay) s.push(`${v}.autoplay = true;`);
      if (p.loop) s.push(`${v}.loop = true;`);
      return s;
    },
  },
};
