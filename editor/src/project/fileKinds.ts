// Everything the editor, the build and the servers decide from a file's extension, in one table.
import { extensionOf } from './paths';

/** Asset types of the registry. Stored in "file-metas.json": never rename one. */
export type AssetType =
  | 'chapter'
  | 'scene'
  | 'scene3d'
  | 'character'
  | 'sceneScript'
  | 'model'
  | 'spineSkeleton'
  | 'spineAtlas'
  | 'audio'
  | 'image'
  | 'video'
  | 'font'
  | 'other';

/** What the build makes of a file (it names the asset in the game's manifest). */
export type BuildKind = AssetType;

/** The window a file opens in; every registry type but "other" has one. */
export type FileWindowType = Exclude<AssetType, 'other'>;

/** Icons of the file lists (lucide names), one per kind of file a list tells apart. */
export type FileIcon =
  | 'File'
  | 'FileText'
  | 'FileCode'
  | 'FileAudio'
  | 'FileVideo'
  | 'Image'
  | 'BookOpen'
  | 'User'
  | 'Clapperboard'
  | 'ScrollText'
  | 'Box'
  | 'Type'
  | 'Folder';

export interface FileKind {
  /** The type a new registry entry gets; "other" entries are not shipped. */
  registryType: AssetType;
  /** The kind a build entry gets, for project files and for files of built-in packs alike. */
  buildKind: BuildKind;
  /** The editor type of the file's window (the window list keeps some types closed); null opens it as text. */
  window: FileWindowType | null;
  /** The one Content-Type for the extension, wherever the file is served or handed to the page; null when none fits. */
  mime: string | null;
  /** The type label of file lists; null shows the extension itself. */
  labelKey: string | null;
  icon: FileIcon;
  /** Already compressed: the game archive stores it instead of deflating it again. */
  stored: boolean;
}

const unknownKind: FileKind = {
  registryType: 'other',
  buildKind: 'other',
  window: null,
  mime: null,
  labelKey: null,
  icon: 'File',
  stored: false,
};

/** A registry type that the build ships, opens in its own window and builds as the same kind. */
const asset = (type: FileWindowType, icon: FileIcon, mime: string | null, more: Partial<FileKind> = {}): FileKind => ({
  registryType: type,
  buildKind: type,
  window: type,
  mime,
  labelKey: null,
  icon,
  stored: false,
  ...more,
});

/** A file the registry leaves behind ("other") but that still has a type when served. */
const plain = (icon: FileIcon, mime: string | null, more: Partial<FileKind> = {}): FileKind => ({ ...unknownKind, icon, mime, ...more });

const stored = { stored: true };
const text = (subtype: string) => `text/${subtype}; charset=utf-8`;

/** Keyed by lower-cased extension; anything missing is `unknownKind`. */
export const fileKinds: Readonly<Record<string, FileKind>> = {
  // Documents of the editor.
  oxcp: asset('chapter', 'BookOpen', null, { labelKey: 'fileKind.chapter' }),
  oxsc: asset('scene', 'Clapperboard', null, { labelKey: 'fileKind.scene' }),
  ox3d: asset('scene3d', 'Box', null),
  oxch: asset('character', 'User', null, { labelKey: 'fileKind.character' }),
  oxss: asset('sceneScript', 'ScrollText', null, { labelKey: 'fileKind.sceneScript' }),
  oxcd: plain('FileText', null, { labelKey: 'fileKind.credits' }),
  // 3D and Spine. Every JSON file below "assets/" counts as a Spine skeleton: that is the only JSON asset the build ships.
  glb: asset('model', 'Box', 'model/gltf-binary', stored),
  gltf: asset('model', 'Box', 'model/gltf+json'),
  json: asset('spineSkeleton', 'FileCode', 'application/json'),
  skel: asset('spineSkeleton', 'FileCode', 'application/octet-stream'),
  // Spine texture atlases are plain text.
  atlas: asset('spineAtlas', 'FileCode', text('plain')),
  // Media.
  wav: asset('audio', 'FileAudio', 'audio/wav'),
  mp3: asset('audio', 'FileAudio', 'audio/mpeg', stored),
  ogg: asset('audio', 'FileAudio', 'audio/ogg', stored),
  m4a: plain('FileAudio', 'audio/mp4', stored),
  flac: plain('FileAudio', 'audio/flac'),
  aac: plain('FileAudio', 'audio/aac'),
  opus: plain('FileAudio', 'audio/ogg'),
  png: asset('image', 'Image', 'image/png', stored),
  jpg: asset('image', 'Image', 'image/jpeg', stored),
  jpeg: asset('image', 'Image', 'image/jpeg', stored),
  webp: asset('image', 'Image', 'image/webp', stored),
  bmp: asset('image', 'Image', 'image/bmp'),
  avif: asset('image', 'Image', 'image/avif'),
  svg: asset('image', 'Image', 'image/svg+xml'),
  // The registry leaves GIFs behind, but a built-in pack's GIF is still a picture of the game.
  gif: plain('Image', 'image/gif', { buildKind: 'image' }),
  ico: plain('Image', 'image/x-icon'),
  mp4: asset('video', 'FileVideo', 'video/mp4', stored),
  webm: asset('video', 'FileVideo', 'video/webm', stored),
  ogv: asset('video', 'FileVideo', 'video/ogg'),
  ttf: asset('font', 'Type', 'font/ttf'),
  otf: asset('font', 'Type', 'font/otf'),
  woff: asset('font', 'Type', 'font/woff'),
  woff2: asset('font', 'Type', 'font/woff2', stored),
  // What a built game and the editor's own pages are made of.
  html: plain('FileCode', text('html')),
  htm: plain('FileCode', text('html')),
  js: plain('FileCode', text('javascript')),
  mjs: plain('FileCode', text('javascript')),
  css: plain('FileCode', text('css')),
  map: plain('FileCode', 'application/json'),
  wasm: plain('FileCode', 'application/wasm'),
  xml: plain('FileCode', 'application/xml'),
  bin: plain('File', 'application/octet-stream'),
  zip: plain('File', 'application/zip'),
  txt: plain('FileText', text('plain')),
  md: plain('FileText', text('markdown')),
};

/** The kind of a lower-cased or mixed-case extension (without the dot). */
export function fileKindOf(extension: string): FileKind {
  return Object.hasOwn(fileKinds, extension.toLowerCase()) ? fileKinds[extension.toLowerCase()]! : unknownKind;
}

/** The kind of a file name or "/"-separated path ("Title.PNG", "assets/a.b/readme"). */
export function fileKindOfName(path: string): FileKind {
  return fileKindOf(extensionOf(path.slice(path.lastIndexOf('/') + 1)));
}

/** The registry type of a new entry and whether the build ships it. */
export function assetTypeFor(extension: string): { type: AssetType; copyToBuild: boolean } {
  const type = fileKindOf(extension).registryType;
  return { type, copyToBuild: type !== 'other' };
}

/** The type a blob of the file is labelled with inside the editor; "" when none fits. */
export function blobTypeFor(name: string): string {
  return fileKindOfName(name).mime ?? '';
}

/** The Content-Type a server answers for a file; unknown files are plain bytes. */
export function contentTypeFor(path: string): string {
  return fileKindOfName(path).mime ?? 'application/octet-stream';
}
