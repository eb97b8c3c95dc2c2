import { KeyedError } from '../keyedError';
import type { ProjectPath } from '../paths';
import type { History, Transaction } from './history';
import type { DocumentSource } from './loadDocument';

/** Writes a whole document through the project's per-path write queue (the project store, RegistryFiles). */
export interface DocumentWriter {
  writeDocument(path: ProjectPath, content: unknown): Promise<void>;
}

/** A write refused because the document's file could not be read when it was loaded. */
export class UnreadableDocumentError extends KeyedError {
  override name = 'UnreadableDocumentError';

  constructor(readonly path: string) {
    super(
      { key: 'hub.errors.documentNotOverwritten', values: { file: path } },
      `"${path}" could not be read when it was opened, so it is not written over.`,
    );
  }
}

/** Throws when a document loaded from `source` must not be written to `path`. */
export function refuseUnreadable(path: ProjectPath, source: DocumentSource): void {
  if (source === 'unreadable') throw new UnreadableDocumentError(path.join('/'));
}

/** Whether a transaction changes what the file should hold. Loads and external changes came from the file, or are written by their own owner. */
export function writesFile(transaction: Transaction<unknown>): boolean {
  if (transaction.origin === 'user') return transaction.persist;
  return transaction.origin === 'undo' || transaction.origin === 'redo';
}

export interface PersistedDocument {
  /** The source the last load gave; 'unreadable' blocks every write until a load from the file succeeds. */
  readonly source: DocumentSource;
  /**
   * The write a transaction caused: resolves once it reached the file (at once when it wrote
   * nothing), rejects with the write's error or with `UnreadableDocumentError`.
   */
  written(transaction: Transaction<unknown>): Promise<void>;
  /** Stops following the history. */
  stop(): void;
}

/**
 * Keeps a document's file in step with its history: every transaction that `writesFile` writes
 * the whole document, in order, through the writer's queue; a document loaded as unreadable is
 * never written.
 */
export function persistDocument<Doc>(
  history: History<Doc>,
  options: {
    path: ProjectPath;
    writer: DocumentWriter;
    /** The loaded document's source, for a history created with the loaded document. */
    source?: DocumentSource;
    /** The content handed to the writer; the document itself by default (written as JSON). */
    serialise?: (doc: Doc) => unknown;
  },
): PersistedDocument {
  const { path, writer, serialise = (doc: Doc) => doc } = options;
  let source: DocumentSource = options.source ?? 'file';
  const writes = new WeakMap<Transaction<unknown>, Promise<void>>();

  const stop = history.subscribe((transaction) => {
    if (transaction.origin === 'load') source = transaction.source;
    if (!writesFile(transaction)) return;
    // Runs up to the writer's queue at once, so writes queue in the order of their transactions;
    // a writer that throws (no project open) rejects this write instead of the dispatch.
    const write = (async () => {
      if (source === 'unreadable') throw new UnreadableDocumentError(path.join('/'));
      await writer.writeDocument(path, serialise(transaction.doc));
      if (source === 'missing') source = 'file';
    })();
    // Callers who do not ask for the outcome must not cause an unhandled rejection.
    write.catch(() => undefined);
    writes.set(transaction, write);
  });

  return {
    get source() {
      return source;
    },
    written: (transaction) => writes.get(transaction) ?? Promise.resolve(),
    stop,
  };
}
