// The files a build takes, under the names a built game knows them by, and the game's asset manifest.
import { fileKindOf, type BuildKind } from '../../project/fileKinds';
import { splitName } from '../../project/paths';
import type { FileContent } from '../buildTypes';

/** "Main Theme.MP3" → "main_theme.mp3": lower case, spaces as "_". */
export const normaliseName = (text: string) => text.toLowerCase().replace(/ /g, '_');

/** Name normalisation of every "/"-separated segment. */
export const normalisePath = (path: string) => path.split('/').map(normaliseName).join('/');

export type EntryKind = BuildKind;

export function kindOf(fileName: string): EntryKind {
  return fileKindOf(splitName(fileName).extension).buildKind;
}

export interface BuildEntry {
  /** The normalised file name with its extension. */
  name: string;
  /** The file name as stored. */
  originalName: string;
  kind: EntryKind;
  /** The normalised path below the game's "assets/" folder. */
  relativePath: string;
  /** Bytes; a file to copy only for files the build itself never reads (see `collectProjectFiles`). */
  content: FileContent;
  /** Where the file came from, for messages: its project path or its place in a splash pack. */
  source: string;
}

/**
 * An entry for a project file: its path without the first folder ("assets"), normalised. The
 * file name is the registry's name and lower-cased extension.
 */
export function projectEntry(record: { path: string; name: string; extension: string }, content: FileContent): BuildEntry {
  const originalName = record.extension ? `${record.name}.${record.extension}` : record.name;
  const parts = record.path.split('/');
  const below = parts.length > 1 ? parts.slice(1) : parts;
  below[below.length - 1] = originalName;
  return {
    name: normaliseName(originalName),
    originalName,
    kind: kindOf(originalName),
    relativePath: normalisePath(below.join('/')),
    content,
    source: record.path,
  };
}

/** Where the build writes an entry, relative to the game root; null for entries that become no file. */
export function outputPathOf(entry: BuildEntry, sceneKey: (entry: BuildEntry) => string): string | null {
  if (entry.kind === 'scene') return `assets/scenes/${sceneKey(entry)}.js`;
  if (entry.kind === 'character' || entry.kind === 'sceneScript') return null;
  return `assets/${entry.relativePath}`;
}

/** Kinds the game reads as JSON with `Assets.LoadFile`; each also ships as a script (see `dataScript`). */
const readAsData: ReadonlySet<EntryKind> = new Set(['chapter', 'scene3d']);

/**
 * The script copy of a data file ("<path>.js"), for a page opened from disk where fetch is
 * refused: it hands the text, still unparsed, to the runtime under the script's own address.
 * Null for entries the game never reads as data.
 */
export function dataScriptOf(entry: BuildEntry, text: string): { path: string; code: string } | null {
  if (!readAsData.has(entry.kind)) return null;
  const code = `(window.ostrelGameData=window.ostrelGameData||new Map()).set(document.currentScript.src,${JSON.stringify(text)});\n`;
  return { path: `assets/${entry.relativePath}.js`, code };
}

/** One asset of the game's manifest. */
export interface ManifestRecord {
  name: string;
  key: string;
  path: string;
  kind: EntryKind;
  type?: string;
}

/**
 * One record per entry, in entry order. Audio takes its bus from the folder below "audio/"
 * ("audio/voice/b.mp3" → "voice"); shallower audio is "sfx".
 */
export function assetManifest(entries: readonly BuildEntry[]): ManifestRecord[] {
  return entries.map((entry) => {
    const record: ManifestRecord = {
      name: entry.name,
      key: splitName(entry.name).base,
      path: `assets/${entry.relativePath}`,
      kind: entry.kind,
    };
    if (entry.kind === 'audio') {
      const segments = entry.relativePath.split('/');
      record.type = segments.length > 2 ? segments[1]! : 'sfx';
    }
    return record;
  });
}
