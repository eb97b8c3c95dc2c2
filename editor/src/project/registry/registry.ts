import { baseNameOf, extensionOf, isValidPath, type ProjectPath } from '../paths';
import { assetTypeFor, type AssetType } from '../fileKinds';

/** Audio clips by bus: the folder below "assets/audio/" names the bus the game plays them on. */
export const audioBusFolders = {
  sfx: 'assets/audio/sfx/',
  music: 'assets/audio/music/',
  ambient: 'assets/audio/ambient/',
  voice: 'assets/audio/voice/',
} as const;

export const registryFileName = 'file-metas.json';
export const registryVersion = 1;

export interface AssetProps {
  fontFamily?: string;
  subScene?: boolean;
  key?: string;
  variants?: string[];
  [other: string]: unknown;
}

/** A registered file. Only `path`, `type`, `copyToBuild` and `props` are stored; the rest follows from the path. */
export interface AssetEntry {
  id: string;
  path: string;
  type: AssetType | string;
  copyToBuild: boolean;
  props: AssetProps;
  name: string;
  extension: string;
  containingPath: string[];
}

interface StoredEntry {
  path: string;
  type: string;
  copyToBuild: boolean;
  props: AssetProps;
}

export interface RegistryFile {
  version: number;
  assets: Record<string, StoredEntry>;
}

/** Recomputes the fields derived from the path. */
export function withPath(entry: Omit<AssetEntry, 'name' | 'extension' | 'containingPath'>, path: string): AssetEntry {
  const parts = path.split('/');
  const last = parts[parts.length - 1] ?? '';
  return { ...entry, path, name: baseNameOf(last), extension: extensionOf(last), containingPath: parts.slice(0, -1) };
}

/** A fresh entry for a file: a new id, the type from the extension, a font's family from its name. */
export function newEntry(path: ProjectPath): AssetEntry {
  const fileName = path[path.length - 1] ?? '';
  const { type, copyToBuild } = assetTypeFor(extensionOf(fileName));
  const props: AssetProps = type === 'font' ? { fontFamily: baseNameOf(fileName) } : {};
  return withPath({ id: crypto.randomUUID(), path: '', type, copyToBuild, props }, path.join('/'));
}

/**
 * The in-memory registry: entries in file order, with an index by path so lookups do not scan
 * and no two entries ever share a path.
 */
export class AssetRegistry {
  private entries: AssetEntry[] = [];
  private readonly byPath = new Map<string, AssetEntry>();

  constructor(entries: AssetEntry[] = []) {
    for (const entry of entries) this.put(entry);
  }

  /**
   * Reads a parsed "file-metas.json"; null when it must be rebuilt (an array, another version, no
   * `assets` object). Entries whose path would be refused by storage are left out.
   */
  static fromFile(data: unknown): AssetRegistry | null {
    if (!data || typeof data !== 'object' || Array.isArray(data)) return null;
    const file = data as Partial<RegistryFile>;
    if (file.version !== registryVersion || !file.assets || typeof file.assets !== 'object') return null;
    const entries: AssetEntry[] = [];
    for (const [id, stored] of Object.entries(file.assets)) {
      if (typeof stored?.path !== 'string' || !isValidPath(stored.path.split('/'))) {
        console.warn(`file-metas.json: entry ${id} has an unusable path and was left out`);
        continue;
      }
      entries.push(
        withPath(
          {
            id,
            path: '',
            type: String(stored.type ?? 'other'),
            copyToBuild: stored.copyToBuild === true,
            props: stored.props && typeof stored.props === 'object' ? { ...stored.props } : {},
          },
          stored.path,
        ),
      );
    }
    return new AssetRegistry(entries);
  }

  toFile(): RegistryFile {
    const assets: Record<string, StoredEntry> = {};
    for (const { id, path, type, copyToBuild, props } of this.entries) assets[id] = { path, type, copyToBuild, props };
    return { version: registryVersion, assets };
  }

  list(): readonly AssetEntry[] {
    return this.entries;
  }

  get(path: string): AssetEntry | undefined {
    return this.byPath.get(path);
  }

  /** Replaces the entry with the same id (it moves to the end) or appends it; an entry holding the same path goes. */
  update(entry: AssetEntry): void {
    this.removeWhere((e) => e.id === entry.id || e.path === entry.path);
    this.put(entry);
  }

  /** Registers a file below "assets" unless it is registered already; returns the new entry. */
  register(path: ProjectPath): AssetEntry | null {
    if (path[0] !== 'assets' || path.length < 2 || this.byPath.has(path.join('/'))) return null;
    const entry = newEntry(path);
    this.put(entry);
    return entry;
  }

  /** Drops the entry of a path and every entry below it; true when any went. */
  removeTree(path: string): boolean {
    return this.removeWhere((e) => e.path === path || e.path.startsWith(`${path}/`)) > 0;
  }

  /** Moves every entry below a renamed folder; identifiers stay. */
  renameFolder(from: string, to: string): void {
    const moved = this.entries.filter((e) => e.path.startsWith(`${from}/`));
    this.removeWhere((e) => e.path.startsWith(`${from}/`));
    for (const entry of moved) this.put(withPath(entry, to + entry.path.slice(from.length)));
  }

  /**
   * What the registry knows of one folder: the files registered directly in it and the names of
   * the sub-folders that hold registered files. Empty folders and unregistered files are missing.
   */
  contentsOf(folder: ProjectPath): { files: AssetEntry[]; folders: string[] } {
    const prefix = folder.length ? `${folder.join('/')}/` : '';
    const files: AssetEntry[] = [];
    const folders = new Set<string>();
    for (const entry of this.entries) {
      if (!entry.path.startsWith(prefix)) continue;
      const slash = entry.path.indexOf('/', prefix.length);
      if (slash < 0) files.push(entry);
      else folders.add(entry.path.slice(prefix.length, slash));
    }
    return { files, folders: [...folders] };
  }

  /** "scene" lists scenes that are not sub-scenes, "subscene" the others; any other name is a type. */
  filesOfType(type: string): AssetEntry[] {
    if (type === 'scene') return this.entries.filter((e) => e.type === 'scene' && e.props.subScene !== true);
    if (type === 'subscene') return this.entries.filter((e) => e.type === 'scene' && e.props.subScene === true);
    return this.entries.filter((e) => e.type === type);
  }

  audioOnBus(bus: keyof typeof audioBusFolders): AssetEntry[] {
    return this.entries.filter((e) => e.type === 'audio' && e.path.startsWith(audioBusFolders[bus]));
  }

  private put(entry: AssetEntry): void {
    const existing = this.byPath.get(entry.path);
    if (existing) this.removeWhere((e) => e === existing);
    this.entries.push(entry);
    this.byPath.set(entry.path, entry);
  }

  private removeWhere(test: (entry: AssetEntry) => boolean): number {
    const before = this.entries.length;
    const kept: AssetEntry[] = [];
    for (const entry of this.entries) {
      if (test(entry)) this.byPath.delete(entry.path);
      else kept.push(entry);
    }
    this.entries = kept;
    return before - kept.length;
  }
}
