// The key by which everything outside the editor names a scene (the compiled file, the runtime's
// registry, button targets, the start scene) and the build names 3D, Spine and audio assets.

/** "assets/scenes/Main Menu .oxsc" → "main_menu": the last component without extension, trimmed, lower case, spaces as "_". */
export function keyFromPath(path: unknown): string {
  const last =
    String(path ?? '')
      .replace(/\\/g, '/')
      .split('/')
      .pop() ?? '';
  return last
    .replace(/\.[^.]*$/, '')
    .trim()
    .toLowerCase()
    .replace(/ /g, '_');
}
