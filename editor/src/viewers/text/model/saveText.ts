// Saving a text file the viewer loaded. The file may have changed on disk since it was loaded (in
// another window, by another program, in a synced folder), so it is read again first and only
// replaced without asking when it still holds the text the viewer loaded.

export interface SaveTextPorts {
  /** The file's text now; null when it no longer exists; rejects when it cannot be read. */
  readCurrent(): Promise<string | null>;
  /** Asks whether to replace a file that changed on disk; true to write. */
  confirmOverwrite(): Promise<boolean>;
  write(text: string): Promise<void>;
}

export type SaveTextResult =
  /** The text was written; it is now what the file holds. */
  | { outcome: 'saved'; text: string }
  /** The file changed on disk and the user chose not to replace it; nothing was written. */
  | { outcome: 'kept' }
  /** The check or the write failed; the viewer keeps its text and its dirty flag. */
  | { outcome: 'failed'; error: unknown };

// A byte-order mark is dropped by some readers and kept by others; it is not a change.
const withoutBom = (text: string) => (text.startsWith('\uFEFF') ? text.slice(1) : text);

/** Whether the file on disk still holds what was loaded (a deleted file counts as changed). */
export const unchangedOnDisk = (loaded: string, current: string | null): boolean =>
  current !== null && withoutBom(current) === withoutBom(loaded);

export async function saveText(loaded: string, text: string, ports: SaveTextPorts): Promise<SaveTextResult> {
  let current: string | null;
  try {
    current = await ports.readCurrent();
  } catch (error) {
    // Unreadable now: the file may be locked or damaged, and a write could replace what we cannot see.
    return { outcome: 'failed', error };
  }
  if (!unchangedOnDisk(loaded, current) && !(await ports.confirmOverwrite())) return { outcome: 'kept' };
  try {
    await ports.write(text);
  } catch (error) {
    return { outcome: 'failed', error };
  }
  return { outcome: 'saved', text };
}
