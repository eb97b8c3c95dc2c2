// The 3D module's files: the player and the parts of three.js it imports. Loaded only by builds
// with the module on, so the editor's own start never carries them.
import ox3dPlayerJs from '../../../../runtime-templates/managers/ox3dPlayer.js?raw';
import threeModuleJs from '../../../../node_modules/three/build/three.module.js?raw';
import threeCoreJs from '../../../../node_modules/three/build/three.core.js?raw';
import gltfLoaderJs from '../../../../node_modules/three/examples/jsm/loaders/GLTFLoader.js?raw';
import bufferGeometryUtilsJs from '../../../../node_modules/three/examples/jsm/utils/BufferGeometryUtils.js?raw';
import skeletonUtilsJs from '../../../../node_modules/three/examples/jsm/utils/SkeletonUtils.js?raw';
import threeLicence from '../../../../node_modules/three/LICENSE?raw';

export const threeTemplates: Readonly<Record<string, string>> = {
  'ox3dPlayer.js': ox3dPlayerJs,
  'three.module.js': threeModuleJs,
  'three.core.js': threeCoreJs,
  'GLTFLoader.js': gltfLoaderJs,
  'BufferGeometryUtils.js': bufferGeometryUtilsJs,
  'SkeletonUtils.js': skeletonUtilsJs,
  'three-LICENSE': threeLicence,
};
