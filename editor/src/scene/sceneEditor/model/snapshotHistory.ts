// The scene editor's undo: whole snapshots of the root, taken once the author pauses. Snapshots
// (not steps) because the canvas edits nodes in place; a text is cheap to compare and to restore.

export interface SnapshotHistoryOptions {
  /** Snapshots kept; the oldest go first. */
  limit?: number;
  /** Quiet time after the last change before its snapshot is taken. */
  delayMs?: number;
  schedule?: (run: () => void, ms: number) => unknown;
  cancel?: (handle: unknown) => void;
}

export class SnapshotHistory {
  private snapshots: string[] = [];
  private cursor = -1;
  private pending: unknown = null;
  private readonly limit: number;
  private readonly delayMs: number;
  private readonly schedule: (run: () => void, ms: number) => unknown;
  private readonly cancel: (handle: unknown) => void;

  /** `take` serialises the current document; it runs when a snapshot is due. */
  constructor(
    private readonly take: () => string,
    options: SnapshotHistoryOptions = {},
  ) {
    this.limit = options.limit ?? 100;
    this.delayMs = options.delayMs ?? 500;
    this.schedule = options.schedule ?? ((run, ms) => setTimeout(run, ms));
    this.cancel = options.cancel ?? ((handle) => clearTimeout(handle as ReturnType<typeof setTimeout>));
  }

  get canUndo(): boolean {
    return this.cursor > 0 || (this.pending !== null && this.cursor >= 0);
  }

  get canRedo(): boolean {
    return this.pending === null && this.cursor < this.snapshots.length - 1;
  }

  /** Starts over with the given snapshot as the only one, or with none. */
  reset(first: string | null): void {
    this.dropPending();
    this.snapshots = first === null ? [] : [first];
    this.cursor = this.snapshots.length - 1;
  }

  /** A change happened: its snapshot is taken once no other change follows within the delay. */
  changed(): void {
    this.dropPending();
    this.pending = this.schedule(() => {
      this.pending = null;
      this.record();
    }, this.delayMs);
  }

  /** Takes a pending snapshot now (before an undo, a save or a close). */
  flush(): void {
    if (this.pending === null) return;
    this.dropPending();
    this.record();
  }

  /** The snapshot to restore, or null when there is nothing to undo. Restoring is not recorded. */
  undo(): string | null {
    this.flush();
    if (this.cursor <= 0) return null;
    return this.snapshots[--this.cursor]!;
  }

  redo(): string | null {
    this.flush();
    if (this.cursor >= this.snapshots.length - 1) return null;
    return this.snapshots[++this.cursor]!;
  }

  private record(): void {
    const snapshot = this.take();
    if (this.cursor >= 0 && this.snapshots[this.cursor] === snapshot) return;
    this.snapshots.splice(this.cursor + 1);
    this.snapshots.push(snapshot);
    if (this.snapshots.length > this.limit) this.snapshots.splice(0, this.snapshots.length - this.limit);
    this.cursor = this.snapshots.length - 1;
  }

  private dropPending(): void {
    if (this.pending === null) return;
    this.cancel(this.pending);
    this.pending = null;
  }
}
