import type { DirectoryEntry, EntryDetails } from '../../../project/storage/backend';
import { extensionOf, splitName } from '../../../project/paths';
import { fileKindOf, type FileIcon } from '../../../project/fileKinds';

export type SortKey = 'name' | 'type' | 'modified' | 'size';
export type ViewMode = 'grid' | 'list';

export interface ListingOptions {
  showHidden: boolean;
  filter: string;
  sortKey: SortKey;
  ascending: boolean;
  /** The interface language, for the order of names and types. */
  locale: string;
}

/**
 * What the grid and list show: hidden names ("." first) only when asked, the filter as a
 * case-insensitive part of the name, folders before files, then the sort key in the language's
 * order; descending reverses within each group so folders stay on top.
 */
export function visibleEntries(entries: readonly DirectoryEntry[], options: ListingOptions): DirectoryEntry[] {
  const needle = options.filter.trim().toLocaleLowerCase(options.locale);
  const collator = new Intl.Collator(options.locale, { numeric: true, sensitivity: 'base' });
  const shown = entries.filter(
    (entry) =>
      (options.showHidden || !entry.name.startsWith('.')) && (!needle || entry.name.toLocaleLowerCase(options.locale).includes(needle)),
  );
  const byKey = (a: DirectoryEntry, b: DirectoryEntry): number => {
    switch (options.sortKey) {
      case 'type':
        return collator.compare(extensionOf(a.name), extensionOf(b.name)) || collator.compare(a.name, b.name);
      case 'modified':
        return (a.modified ?? 0) - (b.modified ?? 0) || collator.compare(a.name, b.name);
      case 'size':
        return (a.size ?? 0) - (b.size ?? 0) || collator.compare(a.name, b.name);
      default:
        return collator.compare(a.name, b.name);
    }
  };
  const direction = options.ascending ? 1 : -1;
  return shown.sort((a, b) => {
    if (a.kind !== b.kind) return a.kind === 'directory' ? -1 : 1;
    return direction * byKey(a, b);
  });
}

/** The entries with the sizes and dates read for them since they were listed. */
export function withDetails(entries: readonly DirectoryEntry[], details: ReadonlyMap<string, EntryDetails>): DirectoryEntry[] {
  return entries.map((entry) => {
    const found = entry.size === undefined ? details.get(entry.id) : undefined;
    return found ? { ...entry, ...found } : entry;
  });
}

/**
 * The listed files whose size and date are still to be read, in the order they are shown (so the
 * first screen fills first), then those the listing rules hide.
 */
export function detailsOrder(shown: readonly DirectoryEntry[], listed: readonly DirectoryEntry[]): DirectoryEntry[] {
  const lacking = (entry: DirectoryEntry) => entry.kind === 'file' && entry.size === undefined;
  const first = shown.filter(lacking);
  const taken = new Set(first.map((entry) => entry.id));
  return [...first, ...listed.filter((entry) => lacking(entry) && !taken.has(entry.id))];
}

/** Extensions whose files show their own picture as a thumbnail. */
const pictureExtensions = new Set(['png', 'jpg', 'jpeg', 'bmp', 'gif', 'webp', 'svg', 'avif']);

export function hasThumbnail(entry: Pick<DirectoryEntry, 'kind' | 'name'>): boolean {
  return entry.kind === 'file' && pictureExtensions.has(extensionOf(entry.name));
}

/** A type label: a locale key for the kinds that have one, else the extension itself. */
export type TypeLabel = { key: string } | { text: string };

/** "Folder", a kind's own label ("Scene"), the extension, or "File" (list view) for a file without one. */
export function typeLabel(entry: Pick<DirectoryEntry, 'kind' | 'name'>, view: ViewMode): TypeLabel | null {
  if (entry.kind === 'directory') return { key: 'fileManager.type.folder' };
  const extension = splitName(entry.name).extension;
  const labelKey = fileKindOf(extension).labelKey;
  if (labelKey) return { key: labelKey };
  if (extension) return { text: extension };
  return view === 'list' ? { key: 'fileManager.type.file' } : null;
}

export function entryIcon(entry: Pick<DirectoryEntry, 'kind' | 'name'>): FileIcon {
  return entry.kind === 'directory' ? 'Folder' : fileKindOf(extensionOf(entry.name)).icon;
}

/** A modification time as the list shows it: a keyed relative text, a date, or nothing. */
export type TimeText = { key: string; n?: number } | { date: Date };

const minute = 60_000;
const hour = 60 * minute;
const day = 24 * hour;

export function modifiedText(modified: number | undefined, now: number): TimeText {
  if (!modified) return { key: 'fileManager.time.unknown' };
  const age = Math.max(0, now - modified);
  if (age < minute) return { key: 'fileManager.time.justNow' };
  if (age < hour) return { key: 'fileManager.time.minutes', n: Math.floor(age / minute) };
  if (age < day) return { key: 'fileManager.time.hours', n: Math.floor(age / hour) };
  if (age < 7 * day) return { key: 'fileManager.time.days', n: Math.floor(age / day) };
  return { date: new Date(modified) };
}

/** Day and abbreviated month in the language's own form ("3 Mar", "Mar 3", "3月3日"). */
export function formatDay(date: Date, locale: string): string {
  return new Intl.DateTimeFormat(locale, { day: 'numeric', month: 'short' }).format(date);
}
