import { ostrelVersion } from '../../version';
import { KeyedError, type LocaleText } from '../keyedError';
import type { ProjectFiles } from '../storage/backend';
import type { WriteQueue } from '../writeQueue';

export const settingsFileName = 'project.json';
export type SettingsObject = Record<string, unknown>;

/** The project cannot be opened because its settings could not be read; the file is left as it is. */
export class ProjectSettingsError extends KeyedError {
  override name = 'ProjectSettingsError';
  constructor(text: LocaleText, message: string) {
    super(text, message);
  }
}

/**
 * The cached "project.json": flat dotted keys, unknown keys kept on every write, the editor's
 * version stamped into every save.
 */
export class ProjectSettings {
  private cache: SettingsObject = {};

  constructor(
    private readonly backend: ProjectFiles,
    private readonly queue: WriteQueue,
  ) {}

  /**
   * Reads the file. Every project is created with one, so a missing file is refused like an
   * unreadable one: opening it anyway would show a blank project whose first save writes over
   * whatever the file held.
   */
  async load(): Promise<void> {
    let text: string | null;
    try {
      text = await this.backend.readTextIfExists([settingsFileName]);
    } catch (error) {
      const detail = (error as Error).message;
      throw new ProjectSettingsError(
        { key: 'hub.errors.settingsUnreadable', values: { detail } },
        `"${settingsFileName}" could not be read: ${detail}`,
      );
    }
    if (text === null) {
      throw new ProjectSettingsError({ key: 'hub.errors.settingsMissing' }, `The project has no "${settingsFileName}".`);
    }
    let parsed: unknown;
    try {
      parsed = JSON.parse(text);
    } catch (error) {
      const detail = (error as Error).message;
      throw new ProjectSettingsError(
        { key: 'hub.errors.settingsNotJson', values: { detail } },
        `"${settingsFileName}" is not valid JSON (${detail}).`,
      );
    }
    if (!parsed || typeof parsed !== 'object' || Array.isArray(parsed)) {
      throw new ProjectSettingsError({ key: 'hub.errors.settingsNotObject' }, `"${settingsFileName}" must hold one JSON object.`);
    }
    this.cache = parsed as SettingsObject;
  }

  /** The cached value, or the caller's default when the key is missing or null. */
  read<T>(key: string, fallback: T): T {
    const value = this.cache[key];
    return value === undefined || value === null ? fallback : (value as T);
  }

  has(key: string): boolean {
    return this.cache[key] !== undefined && this.cache[key] !== null;
  }

  write(key: string, value: unknown): Promise<void> {
    return this.writeMany({ [key]: value });
  }

  /** Merges the keys into the cache (a key given as undefined is dropped), stamps the version and saves once. */
  writeMany(values: SettingsObject): Promise<void> {
    for (const [key, value] of Object.entries(values)) {
      if (value === undefined) delete this.cache[key];
      else this.cache[key] = value;
    }
    this.cache['project.ostrelVersion'] = ostrelVersion;
    const snapshot = JSON.stringify(this.cache, null, 2);
    return this.queue.run(settingsFileName, () => this.backend.writeText([settingsFileName], snapshot));
  }

  snapshot(): SettingsObject {
    return structuredClone(this.cache);
  }
}
