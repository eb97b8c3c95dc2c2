// An instance of a sub-scene: its content is mounted into this node, with its own vars and nodes.
import { jsString } from '../compiler/emit';
import { domMember } from '../compiler/scriptKeys';
import { keyFromPath } from '../document/sceneKey';
import { plainCompiler, type NodeDescriptor } from './descriptor';

export interface SceneInstanceProps {
  scenePath: string;
  /** Overrides of the sub-scene's variables; only overridden keys are present. */
  varValues: Record<string, unknown>;
  overflow: 'visible' | 'hidden';
}

export const sceneInstanceNode: NodeDescriptor<'scene'> = {
  type: 'scene',
  labelKey: 'sceneNode.type.scene',
  // Refitted to the instanced scene's content as soon as one is chosen.
  size: { w: 1280, h: 720 },
  defaults: () => ({ scenePath: '', varValues: {}, overflow: 'visible' }),
  fields: [
    { key: 'scenePath', labelKey: 'sceneNode.field.scene', kind: 'asset', asset: 'subScene' },
    { key: 'overflow', labelKey: 'sceneNode.field.overflow', kind: 'select', options: [{ value: 'visible' }, { value: 'hidden' }] },
    { key: 'varValues', labelKey: 'sceneNode.field.variables', kind: 'sceneVars' },
  ],
  embeds: true,
  module: null,
  compiler: {
    ...plainCompiler,
    declarations: (node) => [`overflow: ${node.props.overflow || 'visible'};`],
    exposed: (node) => !!node.props.scenePath,
    mount(node, ctx) {
      const p = node.props;
      if (!p.scenePath) return;
      const key = keyFromPath(p.scenePath);
      const sub = `window.scenes[${jsString(key)}]`;
      const dom = domMember(node);
      const overrides = p.varValues && typeof p.varValues === 'object' ? JSON.stringify(p.varValues) : '{}';
      // Every instance is its own object: two instances of one sub-scene keep their own vars and nodes.
      ctx.mount(
        'instances',
        `await SceneManager.LoadScene(${jsString(key)});`,
        `if (${sub}) {`,
        `\tconst instance = Object.create(${sub});`,
        `\tinstance.vars = Object.assign({}, ${sub}.vars ?? {}, ${overrides});`,
        `\tconst content = instance.render();`,
        `\t${dom}.append(...content.childNodes);`,
        `\tawait instance.onMounted(${dom});`,
        `\tthis.attachedScenes.push(instance);`,
        `}`,
      );
    },
  },
};
