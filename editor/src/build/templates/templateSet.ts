// The runtime files every game carries, as named template texts, and where each one is written.
import indexHtml from '../../../../runtime-templates/index.html?raw';
import styleCss from '../../../../runtime-templates/style.css?raw';
import runtimeJs from '../../../../runtime-templates/runtime.js?raw';
import storeJs from '../../../../runtime-templates/store.js?raw';
import mainJs from '../../../../runtime-templates/main.js?raw';
import sceneBaseJs from '../../../../runtime-templates/sceneBase.js?raw';
import applicationJs from '../../../../runtime-templates/managers/application.js?raw';
import audioManagerJs from '../../../../runtime-templates/managers/audioManager.js?raw';
import dragDropManagerJs from '../../../../runtime-templates/managers/dragDropManager.js?raw';
import inputManagerJs from '../../../../runtime-templates/managers/inputManager.js?raw';
import particleEngineJs from '../../../../runtime-templates/managers/particleEngine.js?raw';
import saveManagerJs from '../../../../runtime-templates/managers/saveManager.js?raw';
import sceneManagerJs from '../../../../runtime-templates/managers/sceneManager.js?raw';
import { revealerScript } from '../revealerScript';

/** Template name → text. */
export type TemplateSet = Readonly<Record<string, string>>;

export type MinifyAs = 'script' | 'module' | 'style' | 'none';

/** The module whose switch decides whether a template is written; "always" for the core. */
export type WrittenWhen = 'always' | 'narrative' | '3d' | 'spine';

export interface TemplateOutput {
  template: string;
  /** Relative to the game root. */
  path: string;
  when: WrittenWhen;
  minifyAs: MinifyAs;
}

/**
 * Every template a game may need, in the order a build writes them (main.js last, after the
 * module files it relies on). The 3D and Spine files join the set only for builds that write
 * them (`withModuleTemplates`).
 */
export const templateOutputs: readonly TemplateOutput[] = [
  { template: 'index.html', path: 'index.html', when: 'always', minifyAs: 'none' },
  { template: 'style.css', path: 'style.css', when: 'always', minifyAs: 'style' },
  { template: 'runtime.js', path: 'runtime.js', when: 'always', minifyAs: 'script' },
  { template: 'store.js', path: 'store.js', when: 'always', minifyAs: 'script' },
  { template: 'revealer.js', path: 'revealer.js', when: 'narrative', minifyAs: 'script' },
  { template: 'sceneBase.js', path: 'sceneBase.js', when: 'always', minifyAs: 'script' },
  { template: 'audioManager.js', path: 'managers/audioManager.js', when: 'always', minifyAs: 'script' },
  { template: 'saveManager.js', path: 'managers/saveManager.js', when: 'always', minifyAs: 'script' },
  { template: 'inputManager.js', path: 'managers/inputManager.js', when: 'always', minifyAs: 'script' },
  { template: 'dragDropManager.js', path: 'managers/dragDropManager.js', when: 'always', minifyAs: 'script' },
  { template: 'sceneManager.js', path: 'managers/sceneManager.js', when: 'always', minifyAs: 'script' },
  { template: 'application.js', path: 'managers/application.js', when: 'always', minifyAs: 'script' },
  { template: 'particleEngine.js', path: 'managers/particleEngine.js', when: 'always', minifyAs: 'script' },
  { template: 'ox3dPlayer.js', path: 'managers/ox3dPlayer.js', when: '3d', minifyAs: 'module' },
  { template: 'three.module.js', path: 'vendor/three/three.module.js', when: '3d', minifyAs: 'module' },
  { template: 'three.core.js', path: 'vendor/three/three.core.js', when: '3d', minifyAs: 'module' },
  { template: 'GLTFLoader.js', path: 'vendor/three/examples/jsm/loaders/GLTFLoader.js', when: '3d', minifyAs: 'module' },
  { template: 'BufferGeometryUtils.js', path: 'vendor/three/examples/jsm/utils/BufferGeometryUtils.js', when: '3d', minifyAs: 'module' },
  { template: 'SkeletonUtils.js', path: 'vendor/three/examples/jsm/utils/SkeletonUtils.js', when: '3d', minifyAs: 'module' },
  // The libraries' licences travel with them: minified copies lose their notices.
  { template: 'three-LICENSE', path: 'vendor/three/LICENSE', when: '3d', minifyAs: 'none' },
  { template: 'spinePlayerLoader.js', path: 'managers/spinePlayerLoader.js', when: 'spine', minifyAs: 'module' },
  { template: 'spineAtlas.js', path: 'managers/spineAtlas.js', when: 'spine', minifyAs: 'module' },
  { template: 'spine-player.mjs', path: 'vendor/spine/spine-player.js', when: 'spine', minifyAs: 'module' },
  { template: 'spine-LICENSE', path: 'vendor/spine/LICENSE', when: 'spine', minifyAs: 'none' },
  { template: 'main.js', path: 'main.js', when: 'always', minifyAs: 'script' },
];

export function outputOf(template: string): TemplateOutput | undefined {
  return templateOutputs.find((output) => output.template === template);
}

function baseSet(): Record<string, string> {
  return {
    'index.html': indexHtml,
    'style.css': styleCss,
    'runtime.js': runtimeJs,
    'store.js': storeJs,
    'revealer.js': revealerScript(),
    'sceneBase.js': sceneBaseJs,
    'audioManager.js': audioManagerJs,
    'saveManager.js': saveManagerJs,
    'inputManager.js': inputManagerJs,
    'dragDropManager.js': dragDropManagerJs,
    'sceneManager.js': sceneManagerJs,
    'application.js': applicationJs,
    'particleEngine.js': particleEngineJs,
    'main.js': mainJs,
  };
}

/** Per-target replacements of base templates, by name. No target replaces any yet. */
const targetOverrides: Readonly<Record<string, Readonly<Record<string, string>>>> = {};

/** The base set with the target's own templates in place of the base ones. */
export function templateSetFor(targetId = 'local'): TemplateSet {
  return { ...baseSet(), ...targetOverrides[targetId] };
}

/**
 * The set with the 3D and Spine files added for the modules that are on. They are large (three.js
 * alone is over 2 MB), so they are fetched only here, by a build that writes them.
 */
export async function withModuleTemplates(set: TemplateSet, modules: { '3d': boolean; spine: boolean }): Promise<TemplateSet> {
  const [three, spine] = await Promise.all([
    modules['3d'] ? import('./threeTemplates').then((m) => m.threeTemplates) : {},
    modules.spine ? import('./spineTemplates').then((m) => m.spineTemplates) : {},
  ]);
  return { ...three, ...spine, ...set };
}
