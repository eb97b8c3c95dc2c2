// An invisible anchor: a point a script reads or places elements into.
import { plainCompiler, type NodeDescriptor } from './descriptor';

export type MarkerProps = Record<never, never>;

export const markerNode: NodeDescriptor<'marker'> = {
  type: 'marker',
  labelKey: 'sceneNode.type.marker',
  size: { w: 0, h: 0 },
  defaults: () => ({}),
  fields: [],
  embeds: false,
  module: null,
  compiler: plainCompiler,
};
