// Which project files an asset field offers and accepts.
import type { AssetEntry } from '../../../../project/registry/registry';

/** A field's kind: a registry type, or one of the two sides of the sub-scene flag. */
export type PickerKind =
  'image' | 'video' | 'audio' | 'chapter' | 'character' | 'scene' | 'subScene' | 'scene3d' | 'spineSkeleton' | 'spineAtlas' | 'sceneScript';

const isSubScene = (entry: Pick<AssetEntry, 'props'>) => (entry.props as { subScene?: unknown } | undefined)?.subScene === true;

export const registryTypeOf = (kind: PickerKind) => (kind === 'subScene' ? 'scene' : kind);

/** Scene targets take only scenes without the sub-scene flag; instances only those with it. */
export function accepts(kind: PickerKind, entry: Pick<AssetEntry, 'type' | 'props'>): boolean {
  if (entry.type !== registryTypeOf(kind)) return false;
  if (kind === 'scene') return !isSubScene(entry);
  if (kind === 'subScene') return isSubScene(entry);
  return true;
}

/** The kind a file-manager drag names for this field ("application/x-ostrel-<kind>"). */
export const dragKindOf = (kind: PickerKind) => (kind === 'subScene' ? 'subscene' : kind.toLowerCase());
