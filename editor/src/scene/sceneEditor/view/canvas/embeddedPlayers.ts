// The game's own 3D player and Spine loader, for the canvas preview of 3D and Spine nodes. Loaded
// on first use only: three.js and the Spine runtime never load for scenes without such a node.
import type { Ox3dPlayer } from '../../../../../../runtime-templates/managers/ox3dPlayer.js';
import type { mountSpinePlayer } from '../../../../../../runtime-templates/managers/spinePlayerLoader.js';

export type Ox3dPlayerClass = typeof Ox3dPlayer;
export type MountSpinePlayer = typeof mountSpinePlayer;

let ox3d: Promise<Ox3dPlayerClass | null> | null = null;
let spine: Promise<MountSpinePlayer | null> | null = null;

export function loadOx3dPlayer(): Promise<Ox3dPlayerClass | null> {
  ox3d ??= import('../../../../../../runtime-templates/managers/ox3dPlayer.js').then(
    (module) => module.Ox3dPlayer,
    () => null,
  );
  return ox3d;
}

export function loadSpineLoader(): Promise<MountSpinePlayer | null> {
  spine ??= import('../../../../../../runtime-templates/managers/spinePlayerLoader.js').then(
    (module) => module.mountSpinePlayer,
    () => null,
  );
  return spine;
}
