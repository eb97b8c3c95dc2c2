import type { ProjectPath } from '../paths';

/**
 * Where a loaded document came from: its file, nothing (no file at the path yet), or a file that
 * exists but could not be read or understood. An unreadable document is shown empty but is never
 * written, so the author's file survives until they fix or replace it.
 */
export type DocumentSource = 'file' | 'missing' | 'unreadable';

export interface LoadedDocument<Doc> {
  readonly doc: Doc;
  readonly source: DocumentSource;
  /** Why the file could not be used, when the source is 'unreadable'. */
  readonly error?: Error;
}

/** What loading needs of the storage back-end: a read that tells "not there" from "failed". */
export interface DocumentReader {
  /** The text, null when nothing exists at the path; rejects when the file exists but cannot be read. */
  readTextIfExists(path: ProjectPath): Promise<string | null>;
}

export interface DocumentFormat<Doc> {
  /** The document from the file's text; throws when the text is not a document of this kind. */
  decode(text: string): Doc;
  /** The document shown when the file is missing or unreadable. */
  empty(): Doc;
}

/** Reads and decodes a document; never throws. Without a reader (no project open) nothing can be read. */
export async function loadDocument<Doc>(
  reader: DocumentReader | null,
  path: ProjectPath,
  format: DocumentFormat<Doc>,
): Promise<LoadedDocument<Doc>> {
  try {
    if (!reader) throw new Error('No project open');
    const text = await reader.readTextIfExists(path);
    if (text === null) return { doc: format.empty(), source: 'missing' };
    return { doc: format.decode(text), source: 'file' };
  } catch (error) {
    return { doc: format.empty(), source: 'unreadable', error: error instanceof Error ? error : new Error(String(error)) };
  }
}

/** A JSON format whose value `check` accepts; `check` throws for a value of the wrong shape. */
export function jsonFormat<Doc>(check: (value: unknown) => Doc, empty: () => Doc): DocumentFormat<Doc> {
  return { decode: (text) => check(JSON.parse(text)), empty };
}
