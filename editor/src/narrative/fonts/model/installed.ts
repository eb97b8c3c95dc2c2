// The project's fonts as the fonts manager lists them: one group per folder, with its variants.
import type { AssetEntry } from '../../../project/registry/registry';

/** A file's variant from its base name: "Lora-700italic" is "700i"; a name without the suffix is "400". */
export function variantOf(baseName: string): string {
  const match = /-(\d+)(italic)?$/i.exec(baseName);
  return match ? `${match[1]}${match[2] ? 'i' : ''}` : '400';
}

/** Distinct variants sorted by weight, upright before italic: "400, 700, 700i". */
export function variantsText(baseNames: readonly string[]): string {
  const variants = [...new Set(baseNames.map(variantOf))];
  variants.sort((a, b) => parseInt(a, 10) - parseInt(b, 10) || a.length - b.length);
  return variants.join(', ');
}

export interface FontGroup {
  /** The folder's name, or the file's base name for a font outside any folder. */
  name: string;
  /** The folder to show in the file manager. */
  folder: string[];
  family: string;
  variants: string;
  entries: AssetEntry[];
}

export const familyOf = (entry: AssetEntry) => (typeof entry.props.fontFamily === 'string' && entry.props.fontFamily) || entry.name;

/** The font entries grouped by the folder holding them, in order of first appearance. */
export function fontGroups(entries: readonly AssetEntry[]): FontGroup[] {
  const groups = new Map<string, AssetEntry[]>();
  for (const entry of entries) {
    // Files directly in "assets" count as having no folder of their own.
    const key = entry.containingPath.length > 1 ? entry.containingPath.join('/') : entry.path;
    const group = groups.get(key);
    if (group) group.push(entry);
    else groups.set(key, [entry]);
  }
  return [...groups.values()].map((list) => {
    const first = list[0]!;
    const inFolder = first.containingPath.length > 1;
    return {
      name: inFolder ? first.containingPath[first.containingPath.length - 1]! : first.name,
      folder: [...first.containingPath],
      family: familyOf(first),
      variants: variantsText(list.map((entry) => entry.name)),
      entries: list,
    };
  });
}
