// What the steps of a build share: the log, the failure that was already reported, the archive.
import { fileKindOfName } from '../../project/fileKinds';
import type { ArchiveFile } from '../archive/writeZip';
import type { BuildLogLevel, FileContent } from '../buildTypes';

export type Log = (level: BuildLogLevel, message: string) => void;

/** A failure whose error line has already been logged; the build ends with its message. */
export class BuildStop extends Error {}

export const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/**
 * The parser's reason for refusing a JSON text, with the line and column of the position it names
 * (engines give only a character offset, which is no help in a long file).
 */
export function jsonProblem(message: string, text: string): string {
  const at = /at position (\d+)/.exec(message);
  if (!at || /\bline\b/.test(message)) return message;
  const before = text.slice(0, Number(at[1]));
  const line = before.split('\n').length;
  return `${message} (line ${line}, column ${before.length - before.lastIndexOf('\n')})`;
}

export const isObject = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null && !Array.isArray(value);

/** True for a file the archive stores as it is: DEFLATE would spend time on it for nothing. */
export const isCompressedMedia = (path: string) => fileKindOfName(path).stored;

const encoder = new TextEncoder();

/** The game's files, below the game root, in the order written; a second file on the same path is reported. */
export class GameArchive {
  private readonly sources = new Map<string, string>();
  private readonly entries = new Map<string, ArchiveFile>();

  constructor(private readonly gameRoot: string, private readonly log: Log) {}

  get files(): ArchiveFile[] {
    return [...this.entries.values()];
  }

  /** `from` names where a project or pack file came from, for the collision warning. */
  write(path: string, content: string | FileContent, from?: string): void {
    const earlier = this.sources.get(path);
    if (earlier !== undefined && from !== undefined) {
      this.log('warn', `"${earlier}" and "${from}" both become ${path} - the later one is kept`);
    }
    if (from !== undefined) this.sources.set(path, from);
    const file = this.gameRoot + path;
    // The later file takes the earlier one's place.
    this.entries.set(file, {
      path: file,
      content: typeof content === 'string' ? encoder.encode(content) : content,
      store: isCompressedMedia(path),
    });
  }
}
