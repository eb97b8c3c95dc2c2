/**
 * The one undo history of every document the editor changes. A document goes in whole and is
 * never changed afterwards, by the history or by the caller: a change makes a new document (which
 * may share the parts it did not change), so a step is just the document before and after it.
 *
 * Every change is a transaction carrying its origin, and subscribers (persistence, views) decide
 * from the origin what to do:
 * - `user`: an edit by the author; recorded as an undo step, or merged into the last one (below).
 * - `undo` / `redo`: a step taken back or made again; redo is its own origin so that a menu or a
 *   log can tell them apart, while persistence treats both like `user`.
 * - `load`: the document as read from its file, with the read's outcome; the history starts over.
 * - `external`: the file or another window changed the document; the history starts over, since
 *   its steps no longer lead back to documents the author had.
 */
import type { DocumentSource } from './loadDocument';

export type Origin = 'user' | 'undo' | 'redo' | 'load' | 'external';

interface ChangeBase<Doc> {
  /** The document after the change. */
  doc: Doc;
  /** What the change did, as a dotted name ("style.add", "node.move"); shown by undo menus later. */
  label?: string;
}

/** What can be dispatched; undo and redo come from `undo()` and `redo()`. */
export type DocumentChange<Doc> =
  | (ChangeBase<Doc> & {
      origin?: 'user';
      /**
       * Consecutive user changes with the same key, each within `coalesceMs` of the one before and
       * with no undo, redo, load or external change between them, make one undo step (typing,
       * dragging a slider).
       */
      coalesce?: string;
      /** False keeps the change in memory only; the next change that is written carries it to the file. */
      persist?: boolean;
    })
  | (ChangeBase<Doc> & { origin: 'load'; source: DocumentSource })
  | (ChangeBase<Doc> & { origin: 'external' });

interface TransactionBase<Doc> {
  before: Doc;
  doc: Doc;
  label: string;
  /** When it happened, by the history's clock. */
  time: number;
}

export type Transaction<Doc> =
  | (TransactionBase<Doc> & { origin: 'user'; persist: boolean })
  | (TransactionBase<Doc> & { origin: 'undo' | 'redo' })
  | (TransactionBase<Doc> & { origin: 'load'; source: DocumentSource })
  | (TransactionBase<Doc> & { origin: 'external' });

export interface HistoryOptions {
  /** Undo steps kept; the oldest go first. */
  maxSteps?: number;
  /** How close in time (ms) two user changes with the same coalescing key must be to merge. */
  coalesceMs?: number;
  now?: () => number;
}

interface Step<Doc> {
  before: Doc;
  after: Doc;
  label: string;
  coalesce?: string;
  time: number;
}

export class History<Doc> {
  private current: Doc;
  private done: Step<Doc>[] = [];
  private undone: Step<Doc>[] = [];
  // The step the next user change may merge into; cleared by anything but a user change.
  private open: Step<Doc> | null = null;
  private readonly listeners = new Set<(transaction: Transaction<Doc>) => void>();
  private readonly maxSteps: number;
  private readonly coalesceMs: number;
  private readonly now: () => number;

  constructor(doc: Doc, options: HistoryOptions = {}) {
    this.current = doc;
    this.maxSteps = options.maxSteps ?? 100;
    this.coalesceMs = options.coalesceMs ?? 500;
    this.now = options.now ?? Date.now;
  }

  get doc(): Doc {
    return this.current;
  }

  get canUndo(): boolean {
    return this.done.length > 0;
  }

  get canRedo(): boolean {
    return this.undone.length > 0;
  }

  /**
   * Applies a change and tells the subscribers. A user change that gives back the very same
   * document is no change: nothing is recorded and null is returned.
   */
  dispatch(change: DocumentChange<Doc>): Transaction<Doc> | null {
    const before = this.current;
    const time = this.now();
    const label = change.label ?? '';
    if (change.origin === 'load' || change.origin === 'external') {
      this.current = change.doc;
      this.done = [];
      this.undone = [];
      this.open = null;
      return this.emit(
        change.origin === 'load'
          ? { origin: 'load', source: change.source, before, doc: change.doc, label, time }
          : { origin: 'external', before, doc: change.doc, label, time },
      );
    }
    if (change.doc === before) return null;
    const last = this.done[this.done.length - 1];
    if (
      change.coalesce !== undefined &&
      last &&
      last === this.open &&
      last.coalesce === change.coalesce &&
      time - last.time <= this.coalesceMs
    ) {
      last.after = change.doc;
      last.time = time;
    } else {
      const step: Step<Doc> = { before, after: change.doc, label, coalesce: change.coalesce, time };
      this.done.push(step);
      if (this.done.length > this.maxSteps) this.done.splice(0, this.done.length - this.maxSteps);
      this.open = step;
    }
    this.undone = [];
    this.current = change.doc;
    return this.emit({ origin: 'user', persist: change.persist ?? true, before, doc: change.doc, label, time });
  }

  /** Takes the last step back; null when there is none. */
  undo(): Transaction<Doc> | null {
    const step = this.done.pop();
    if (!step) return null;
    this.undone.push(step);
    return this.move('undo', step.before, step.label);
  }

  /** Makes the last step taken back again; null when there is none. */
  redo(): Transaction<Doc> | null {
    const step = this.undone.pop();
    if (!step) return null;
    this.done.push(step);
    return this.move('redo', step.after, step.label);
  }

  /** Calls `listener` with every transaction from now on; returns the function that stops it. */
  subscribe(listener: (transaction: Transaction<Doc>) => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private move(origin: 'undo' | 'redo', doc: Doc, label: string): Transaction<Doc> {
    const before = this.current;
    this.current = doc;
    this.open = null;
    return this.emit({ origin, before, doc, label, time: this.now() });
  }

  private emit(transaction: Transaction<Doc>): Transaction<Doc> {
    // The change is made by now; one failing listener must not keep it from the others.
    for (const listener of this.listeners) {
      try {
        listener(transaction);
      } catch (error) {
        console.error('A document history listener failed:', error);
      }
    }
    return transaction;
  }
}
