// A canvas on which the 3D player shows a 3D scene, when the project's 3D module is on.
import { jsString } from '../compiler/emit';
import { domMember, domRef } from '../compiler/scriptKeys';
import { keyFromPath } from '../document/sceneKey';
import { plainCompiler, type NodeDescriptor } from './descriptor';
import { canvasSize } from './shared';

export interface Scene3dProps {
  scene3dPath: string;
}

export const scene3dNode: NodeDescriptor<'scene3d'> = {
  type: 'scene3d',
  labelKey: 'sceneNode.type.scene3d',
  size: { w: 480, h: 270 },
  defaults: () => ({ scene3dPath: '' }),
  fields: [{ key: 'scene3dPath', labelKey: 'sceneNode.field.scene3d', kind: 'asset', asset: 'scene3d' }],
  embeds: true,
  module: '3d',
  compiler: {
    ...plainCompiler,
    element: () => 'canvas',
    statements: (node, v) => canvasSize(node, v),
    exposed: () => true,
    mount(node, ctx) {
      const path = node.props.scene3dPath;
      if (!ctx.include3d || !path) return;
      const dom = domMember(node);
      ctx.mount(
        'scene3d',
        `if (window.Ox3dPlayer) {`,
        `\t${dom}._ox3dPlayer = new Ox3dPlayer(${dom}, {`,
        `\t\tresolveAssetUrl: (path) => { const name = String(path).split("/").pop().toLowerCase().replace(/ /g, "_"); const asset = Assets.GetAll("model").find((entry) => entry.name.toLowerCase().replace(/ /g, "_") === name); return asset ? asset.path : name; },`,
        `\t});`,
        // A document that cannot be read leaves the canvas blank; the log names the file.
        `\tAssets.LoadFile(${jsString(keyFromPath(path))}, "scene3d").then((data) => ${dom}._ox3dPlayer?.mount(data?.root), (error) => console.warn(${jsString(`Ox3dPlayer: failed to load 3D scene "${path}"`)}, error));`,
        `}`,
      );
      ctx.unmount('players', `${domRef(node)}?._ox3dPlayer?.dispose();`);
    },
    moduleContent: (node) => node.props.scene3dPath || null,
  },
};
