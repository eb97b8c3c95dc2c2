// A Spine character played by the Spine web player, when the project's Spine module is on.
import { isSet, jsString } from '../compiler/emit';
import { domMember, domRef } from '../compiler/scriptKeys';
import { keyFromPath } from '../document/sceneKey';
import { plainCompiler, type NodeDescriptor } from './descriptor';

export interface SpineProps {
  /** The skeleton file, .json or .skel. */
  spineSkeletonPath: string;
  spineAtlasPath: string;
  /** The animation to play; empty for none. */
  animation: string;
  loop: boolean;
  /** Empty for transparent. */
  backgroundColor: string;
}

export const spineNode: NodeDescriptor<'spine'> = {
  type: 'spine',
  labelKey: 'sceneNode.type.spine',
  size: { w: 300, h: 400 },
  defaults: () => ({ spineSkeletonPath: '', spineAtlasPath: '', animation: '', loop: true, backgroundColor: '' }),
  fields: [
    { key: 'spineSkeletonPath', labelKey: 'sceneNode.field.skeleton', kind: 'asset', asset: 'spineSkeleton' },
    { key: 'spineAtlasPath', labelKey: 'sceneNode.field.atlas', kind: 'asset', asset: 'spineAtlas' },
    { key: 'animation', labelKey: 'sceneNode.field.animation', kind: 'text' },
    { key: 'loop', labelKey: 'sceneNode.field.loop', kind: 'boolean' },
    { key: 'backgroundColor', labelKey: 'sceneNode.field.backgroundColour', kind: 'colour' },
  ],
  embeds: true,
  module: 'spine',
  compiler: {
    ...plainCompiler,
    exposed: () => true,
    mount(node, ctx) {
      const p = node.props;
      if (!ctx.includeSpine || !p.spineSkeletonPath || !p.spineAtlasPath) return;
      const dom = domMember(node);
      const manifestPath = (kind: string, key: string) =>
        `Assets.GetAll(${jsString(kind)}).find((entry) => entry.key === ${jsString(key)})?.path`;
      const optional = (value: unknown) => (isSet(value) ? JSON.stringify(value) : 'undefined');
      ctx.mount(
        'spine',
        `if (window.mountSpinePlayer) ${dom}._spinePlayerPromise = window.mountSpinePlayer(${dom}, {`,
        `\tskeletonUrl: ${manifestPath('spineSkeleton', keyFromPath(p.spineSkeletonPath))},`,
        `\tatlasUrl: ${manifestPath('spineAtlas', keyFromPath(p.spineAtlasPath))},`,
        `\tresolveTextureUrl: (page) => { const name = String(page).toLowerCase().replace(/ /g, "_").replace(/\\.[^.]*$/, ""); return Assets.GetAll("image").find((entry) => entry.key === name)?.path ?? name; },`,
        `\tanimation: ${optional(p.animation)},`,
        `\tloop: ${p.loop !== false},`,
        `\tbackgroundColor: ${optional(p.backgroundColor)},`,
        `});`,
      );
      ctx.unmount('players', `${domRef(node)}?._spinePlayerPromise?.then((p) => p?.dispose());`);
    },
    // A skeleton plays only with its atlas.
    moduleContent: (node) => (node.props.spineSkeletonPath && node.props.spineAtlasPath ? node.props.spineSkeletonPath : null),
  },
};
