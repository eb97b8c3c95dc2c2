import { KeyedError } from '../keyedError';
import { checkName, checkPath, joinPath, parsePath, splitName, type ProjectPath } from '../paths';
import { serialise, type DirectoryEntry, type ProjectFiles, type ReadDirOptions } from '../storage/backend';
import { WriteQueue } from '../writeQueue';
import type { FontLoader } from './fonts';
import { AssetRegistry, registryFileName, withPath, type AssetEntry } from './registry';

/** A file or folder the user acts on: its path and kind. */
export interface EntryRef {
  fullPath: ProjectPath;
  kind: 'file' | 'directory';
}

/** Why a file of a move was left where it was. */
export interface SkippedMove {
  path: string;
  reason: string;
}

export class RegistryReadError extends KeyedError {
  override name = 'RegistryReadError';
}

/**
 * The open project's files and their registry, kept in step: every operation changes the files
 * through the back-end first and the registry only after the back-end reported success, then
 * writes "file-metas.json" once.
 */
export class RegistryFiles {
  registry = new AssetRegistry();

  constructor(
    readonly backend: ProjectFiles,
    private readonly fonts: FontLoader | null,
    readonly queue = new WriteQueue(),
    /** Told after every change of files or registry, so lists can refresh. */
    private readonly changed: () => void = () => {},
  ) {}

  /** Writes a whole document through the per-path queue. */
  writeDocument(path: ProjectPath, content: unknown): Promise<void> {
    checkPath(path);
    return this.queue.run(joinPath(path), () => this.backend.writeText(path, serialise(content)));
  }

  // ── loading and saving the registry ──

  /**
   * Loads the registry. Missing, not JSON, an array or another version: rebuilt. A file that
   * exists but cannot be read is left alone and the load fails.
   */
  async load(): Promise<void> {
    let text: string | null;
    try {
      text = await this.backend.readTextIfExists([registryFileName]);
    } catch (error) {
      const detail = (error as Error).message;
      throw new RegistryReadError(
        { key: 'hub.errors.registryUnreadable', values: { detail } },
        `"${registryFileName}" could not be read: ${detail}`,
      );
    }
    let parsed: unknown;
    try {
      parsed = text === null ? null : JSON.parse(text);
    } catch {
      parsed = null;
    }
    const registry = AssetRegistry.fromFile(parsed);
    if (!registry) {
      await this.rebuild();
      return;
    }
    this.registry = registry;
    await this.loadFonts();
    this.changed();
  }

  save(): Promise<void> {
    return this.writeDocument([registryFileName], this.registry.toFile());
  }

  /** Replaces or appends one entry and saves. */
  async updateMeta(entry: AssetEntry): Promise<void> {
    this.registry.update(entry);
    await this.save();
    this.changed();
  }

  /**
   * Recreates the registry from the files below "assets". Every entry gets a new id; what the
   * files themselves say is kept: a scene's sub-scene flag, a character's key and variants.
   * When no file is found and `confirmEmpty` is given, it decides whether the empty registry is
   * written (files lost from storage must not also cost the entries that still name them);
   * returns false when it was refused and nothing was written.
   */
  async rebuild(confirmEmpty?: () => Promise<boolean>): Promise<boolean> {
    const found = await this.walk(['assets']);
    if (found.length === 0 && confirmEmpty && !(await confirmEmpty())) return false;
    const registry = new AssetRegistry();
    for (const path of found) {
      const entry = registry.register(path);
      if (entry) Object.assign(entry.props, await this.propsFromDocument(entry));
    }
    this.registry = registry;
    await this.save();
    await this.loadFonts();
    this.changed();
    return true;
  }

  /** Fills missing font families (saving when any was missing) and adds every project font to the page. */
  async loadFonts(): Promise<void> {
    let missingFamily = false;
    for (const entry of this.registry.filesOfType('font')) {
      if (typeof entry.props.fontFamily !== 'string' || !entry.props.fontFamily) {
        entry.props.fontFamily = entry.name;
        missingFamily = true;
      }
      const family = entry.props.fontFamily;
      if (!this.fonts || this.fonts.has(family)) continue;
      const url = await this.backend.getFileUrl(entry.path.split('/'));
      if (!url) continue;
      try {
        await this.fonts.load(family, url);
      } catch (error) {
        console.warn(`font ${entry.path}:`, error);
      } finally {
        // A loaded face keeps its own copy of the data; the URL is not needed after loading.
        this.backend.revokeFileUrl(url);
      }
    }
    if (missingFamily) await this.save();
  }

  // ── file operations ──

  /** Writes a new file and registers it; a name that is taken is refused, never replaced. */
  async createFile(folder: ProjectPath, name: string, content: unknown = ''): Promise<void> {
    const path = [...checkPath(folder), checkName(name)];
    if (await this.backend.fileExists(path)) throw new Error(`"${name}" already exists in this folder.`);
    await this.writeDocument(path, content);
    await this.registerAndSave([path]);
  }

  async createFolder(folder: ProjectPath): Promise<void> {
    await this.backend.createFolder(folder);
    this.changed();
  }

  async uploadFile(folder: ProjectPath, file: File): Promise<void> {
    await this.backend.uploadFile(folder, file);
    await this.registerAndSave([[...folder, file.name]]);
  }

  /** Copies a file next to itself as "<name> copy", "<name> copy 2", …; returns the copy's name, or null when unreadable. */
  async duplicateFile(source: ProjectPath): Promise<string | null> {
    checkPath(source);
    const folder = source.slice(0, -1);
    const { base, extension } = splitName(source[source.length - 1]!);
    const dotted = extension ? `.${extension}` : '';
    let name = `${base} copy${dotted}`;
    for (let n = 2; await this.backend.fileExists([...folder, name]); n++) name = `${base} copy ${n}${dotted}`;
    const bytes = await this.backend.readBytes(source);
    if (!bytes) return null;
    await this.backend.writeBytes([...folder, name], bytes);
    await this.registerAndSave([[...folder, name]]);
    return name;
  }

  /** Renames through the back-end (which refuses a taken name); the registry follows only after it succeeded. */
  async renameEntry(entry: EntryRef, newName: string): Promise<void> {
    checkName(newName);
    await this.backend.renameEntry(entry.fullPath, newName);
    const from = joinPath(entry.fullPath);
    const to = joinPath([...entry.fullPath.slice(0, -1), newName]);
    if (entry.kind === 'directory') {
      this.registry.renameFolder(from, to);
    } else {
      const meta = this.registry.get(from);
      // The type stays: a character renamed to ".png" is still a character.
      if (meta) this.registry.update(withPath(meta, to));
    }
    await this.save();
    this.changed();
  }

  /**
   * Moves files into a folder (folders in the list are skipped). A file whose name is taken in the
   * target, or that cannot be read, stays where it is and is reported back.
   */
  async moveEntries(entries: EntryRef[], target: ProjectPath): Promise<SkippedMove[]> {
    checkPath(target);
    const skipped: SkippedMove[] = [];
    let moved = false;
    for (const entry of entries) {
      if (entry.kind !== 'file') continue;
      const from = entry.fullPath;
      const name = from[from.length - 1]!;
      if (joinPath(from.slice(0, -1)) === joinPath(target)) continue;
      const to = [...target, name];
      if (await this.backend.fileExists(to)) {
        skipped.push({ path: joinPath(from), reason: `"${name}" already exists in the target folder.` });
        continue;
      }
      const bytes = await this.backend.readBytes(from);
      if (!bytes) {
        skipped.push({ path: joinPath(from), reason: 'The file could not be read.' });
        continue;
      }
      await this.backend.writeBytes(to, bytes);
      try {
        await this.backend.deleteEntry(from, false);
      } catch (error) {
        // Leave one file, not two: drop the copy and keep the original where it was.
        await this.backend.deleteEntry(to, false).catch(() => undefined);
        skipped.push({ path: joinPath(from), reason: (error as Error).message });
        continue;
      }
      const meta = this.registry.get(joinPath(from));
      if (meta) this.registry.update(withPath(meta, joinPath(to)));
      moved = true;
    }
    if (moved) {
      await this.save();
      await this.loadFonts();
    }
    this.changed();
    return skipped;
  }

  /** Deletes files and folders; entries go only for what the back-end really deleted. */
  async deleteEntries(entries: EntryRef[]): Promise<void> {
    const failures: string[] = [];
    let removed = false;
    for (const entry of entries) {
      try {
        await this.backend.deleteEntry(entry.fullPath, true);
      } catch (error) {
        failures.push(`${joinPath(entry.fullPath)}: ${(error as Error).message}`);
        continue;
      }
      removed = this.registry.removeTree(joinPath(entry.fullPath)) || removed;
    }
    if (removed) await this.save();
    await this.loadFonts();
    this.changed();
    if (failures.length) throw new Error(`Some entries could not be deleted:\n${failures.join('\n')}`);
  }

  /**
   * A folder's listing as the registry knows it, without touching storage: a big folder can be
   * shown at once while the real listing (which also finds unregistered files) is on its way.
   */
  registeredListing(folder: ProjectPath): DirectoryEntry[] {
    const { files, folders } = this.registry.contentsOf(folder);
    const entry = (name: string, kind: DirectoryEntry['kind']): DirectoryEntry => {
      const fullPath = [...folder, name];
      return { name, fullPath, containingPath: [...folder], id: joinPath(fullPath), kind };
    };
    return [
      ...folders.map((name) => entry(name, 'directory')),
      ...files.map((file) => entry(file.path.slice(file.path.lastIndexOf('/') + 1), 'file')),
    ];
  }

  /** Lists a folder and registers any file in it that has no entry yet (one registry write for all). */
  async readDir(folder: ProjectPath, options?: ReadDirOptions): Promise<DirectoryEntry[]> {
    const entries = await this.backend.readDir(folder, options);
    await this.registerListed(entries);
    return entries;
  }

  /**
   * Registers the listed files that have no entry yet, with one registry write; true when any
   * was. Apart from listing so a caller can show a big folder first and register after.
   */
  async registerListed(entries: readonly DirectoryEntry[]): Promise<boolean> {
    const unregistered = entries.filter((e) => e.kind === 'file' && !this.registry.get(e.id)).map((e) => e.fullPath);
    if (unregistered.length === 0) return false;
    await this.registerAndSave(unregistered);
    return true;
  }

  private async registerAndSave(paths: ProjectPath[]): Promise<void> {
    const added = paths.map((path) => this.registry.register(path)).filter((entry) => entry !== null);
    if (added.length) await this.save();
    if (added.some((entry) => entry.type === 'font')) await this.loadFonts();
    this.changed();
  }

  private async walk(folder: ProjectPath): Promise<string[][]> {
    const files: string[][] = [];
    for (const entry of await this.backend.readDir(folder)) {
      if (entry.kind === 'directory') files.push(...(await this.walk(entry.fullPath)));
      else files.push(entry.fullPath);
    }
    return files;
  }

  private async propsFromDocument(entry: AssetEntry): Promise<Record<string, unknown>> {
    if (entry.type !== 'scene' && entry.type !== 'character') return {};
    const doc = await this.backend.readJson<Record<string, unknown>>(parsePath(entry.path));
    if (!doc || typeof doc !== 'object') return {};
    if (entry.type === 'scene') {
      const root = doc.root as { props?: { subScene?: unknown } } | undefined;
      return root?.props?.subScene === true ? { subScene: true } : {};
    }
    const props: Record<string, unknown> = {};
    if (typeof doc.key === 'string') props.key = doc.key;
    const variants = (doc.variants ?? doc.emotes) as unknown;
    if (variants && typeof variants === 'object' && !Array.isArray(variants)) props.variants = Object.keys(variants);
    return props;
  }
}
