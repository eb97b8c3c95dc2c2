/** Asset types of the registry, from the lower-cased file extension. */
export type AssetType =
  | 'chapter' | 'scene' | 'scene3d' | 'character' | 'sceneScript' | 'model' | 'spineSkeleton'
  | 'spineAtlas' | 'audio' | 'image' | 'video' | 'font' | 'other';

const typeByExtension: Record<string, AssetType> = {
  oxcp: 'chapter',
  oxsc: 'scene',
  ox3d: 'scene3d',
  oxch: 'character',
  oxss: 'sceneScript',
  glb: 'model',
  gltf: 'model',
  // Every JSON file below "assets/" counts as a Spine skeleton: that is the only JSON asset the build ships.
  json: 'spineSkeleton',
  skel: 'spineSkeleton',
  atlas: 'spineAtlas',
  wav: 'audio',
  mp3: 'audio',
  ogg: 'audio',
  png: 'image',
  jpg: 'image',
  jpeg: 'image',
  webp: 'image',
  bmp: 'image',
  avif: 'image',
  svg: 'image',
  mp4: 'video',
  webm: 'video',
  ogv: 'video',
  ttf: 'font',
  otf: 'font',
  woff: 'font',
  woff2: 'font',
};

/** The type of a file and whether the build ships it; unknown extensions are "other" and stay behind. */
export function assetTypeFor(extension: string): { type: AssetType; copyToBuild: boolean } {
  const type = typeByExtension[extension.toLowerCase()] ?? 'other';
  return { type, copyToBuild: type !== 'other' };
}

/** Audio clips by bus: the folder below "assets/audio/" names the bus the game plays them on. */
export const audioBusFolders = {
  sfx: 'assets/audio/sfx/',
  music: 'assets/audio/music/',
  ambient: 'assets/audio/ambient/',
  voice: 'assets/audio/voice/',
} as const;
