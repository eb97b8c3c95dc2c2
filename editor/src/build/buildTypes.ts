import type { ProjectPath } from '../project/paths';
import { isDesktop } from '../project/storage/environment';

/** What a build can be made for. */
export type BuildTargetId = 'html-basic' | 'standalone-mac' | 'standalone-windows' | 'standalone-linux';

export interface BuildTarget {
  id: BuildTargetId;
  os: 'unknown' | 'macos' | 'windows' | 'linux';
  label: string;
  description: string;
  /**
   * False when this edition does not carry the player program the target packages: the build
   * window offers it disabled with the reason, and a build for it ends with "binary not found".
   */
  available: boolean;
}

export const buildTargets: readonly BuildTarget[] = [
  {
    id: 'html-basic',
    os: 'unknown',
    label: 'HTML Web hostable',
    description: 'Standalone web build - index.html + assets folder, ready to host anywhere',
    available: true,
  },
  { id: 'standalone-mac', os: 'macos', label: 'Mac App', description: 'Self-contained Mac app', available: false },
  {
    id: 'standalone-windows',
    os: 'windows',
    label: 'Windows App',
    description: 'Self-contained Windows app - double-click to play',
    available: false,
  },
  {
    id: 'standalone-linux',
    os: 'linux',
    label: 'Linux App',
    description: 'Linux app (GTK 4 and WebKitGTK 6.0) - run OstrelPlayer to play',
    // The desktop editor carries the player it was built with; the browser edition has none.
    available: isDesktop(),
  },
];

export type BuildLogLevel = 'step' | 'info' | 'warn' | 'error' | 'success';

export interface BuildLogRecord {
  level: BuildLogLevel;
  message: string;
  /** Milliseconds since the epoch. */
  time: number;
}

/**
 * Where the build reads the project from. Paths are project-relative and already validated;
 * a file that is missing or cannot be read gives null.
 */
export interface BuildSource {
  readText(path: ProjectPath): Promise<string | null>;
  readBytes(path: ProjectPath): Promise<Uint8Array | null>;
  /** A file to copy into the archive as it is, without reading it now; for sources that can. */
  fileToCopy?(path: ProjectPath): Promise<SourceFile | null>;
}

/**
 * A project file the archive copies from where it lies when the archive is written, so a build
 * need not hold every picture and sound in memory. Only the source that made it and the tools
 * that write it know what it points at. Its `length` is its size in bytes, as for bytes in memory.
 */
export interface SourceFile {
  readonly length: number;
}

/** A file's content as the archive takes it: bytes, or a file to copy. */
export type FileContent = Uint8Array | SourceFile;

/** What the editor itself carries for builds. */
export interface BuildResources {
  /** The zip archive of a built-in splash pack, or null when the editor has none by that id. */
  splashPack(id: string): Promise<Uint8Array | null>;
  /**
   * A standalone target's player program by its path among the editor's files
   * ("/runtime-shells/linux/OstrelPlayer"), or null when this edition does not carry it.
   */
  shellBinary?(path: string): Promise<FileContent | null>;
}

/**
 * The heavy lifting a build hands to where it runs: the page uses Terser and its own compression
 * streams; the command line uses a native minifier and Node's zlib, which are many times faster.
 */
export interface BuildTools {
  /** Minifies a classic script or, with `asModule`, a module; throws when it cannot. */
  minifyScript(code: string, asModule: boolean): Promise<string>;
  /**
   * The CRC-32 a zip entry records for this content. The archive asks for a file to copy only
   * once `archiveBlob` has taken it, so tools that checksum while copying need not read it twice.
   */
  crc32(content: FileContent): number;
  /** The bytes as raw DEFLATE at level 6. */
  deflateRaw(bytes: Uint8Array): Promise<Uint8Array>;
  /**
   * The archive the build returns, from its parts, taken one at a time in order: a part may be made
   * only once the ones before it were taken (the command line writes them to its output as they come).
   */
  archiveBlob(parts: Iterable<FileContent>): Promise<Blob>;
  /** Scenes compiled by earlier builds; absent where there is nowhere to keep them. */
  compileCache?: CompileCache;
  /**
   * True when the text parses as a classic script, by a native parser far quicker than the
   * build's own in a fresh process; the build then asks its own parser only why a text fails.
   */
  parsesAsScript?(code: string): boolean;
}

/**
 * Results kept between builds under a digest of everything they were made from, so a rebuild
 * compiles only the scenes that changed. The cache also answers for the code that made them: an
 * entry written by another version of the build is never returned.
 */
export interface CompileCache {
  /** The key of a result made from exactly these inputs. */
  keyOf(inputs: readonly (string | Uint8Array)[]): string;
  get(key: string): Uint8Array | undefined;
  /** Keeps `bytes`, which nobody changes afterwards, under `key`. */
  set(key: string, bytes: Uint8Array): void;
}

export interface BuildRequest {
  targetId: BuildTargetId;
  /** Where the project is read from: the storage back-end's `buildSource()`, or the command line's folder. */
  source: BuildSource;
  /** Defaults to the editor's own resources, fetched beside the interface. */
  resources?: BuildResources;
  projectName: string;
  onLog?: (record: BuildLogRecord) => void;
  onProgress?: (percent: number) => void;
  /** Forces development mode, as the editor's preview does. */
  previewMode?: boolean;
  /** Scene name to start with instead of the project's start scene. */
  startSceneOverride?: string;
  includeSplashScreens?: boolean;
}

/** Failures come back as results; a build never throws at its caller. */
export type BuildResult = { ok: true; blob: Blob } | { ok: false; error: string };
