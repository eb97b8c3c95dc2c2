// The Spine module's files: the loader, the atlas reader and the Spine web player's module build
// (self-contained; with its controls hidden it needs none of its style sheet). Loaded only by
// builds with the module on.
import spinePlayerLoaderJs from '../../../../runtime-templates/managers/spinePlayerLoader.js?raw';
import spineAtlasJs from '../../../../runtime-templates/managers/spineAtlas.js?raw';
import spinePlayerMjs from '../../../../node_modules/@esotericsoftware/spine-player/dist/esm/spine-player.mjs?raw';
// The Spine Runtimes License asks that every copy carries it.
import spineLicence from '../../../../node_modules/@esotericsoftware/spine-player/LICENSE?raw';

export const spineTemplates: Readonly<Record<string, string>> = {
  'spinePlayerLoader.js': spinePlayerLoaderJs,
  'spineAtlas.js': spineAtlasJs,
  'spine-player.mjs': spinePlayerMjs,
  'spine-LICENSE': spineLicence,
};
