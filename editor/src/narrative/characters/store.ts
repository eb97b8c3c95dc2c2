// One character editor's state: the document, its undo history, the dirty flag and saving. Each
// open character window makes its own (`createCharacterEditor`), so this is a factory of refs
// rather than one Pinia store.
import { computed, shallowRef } from 'vue';
import { History, type Transaction } from '../../project/documents/history';
import { jsonFormat, loadDocument, type DocumentReader, type DocumentSource } from '../../project/documents/loadDocument';
import { baseNameOf, fileName, joinPath, type ProjectPath } from '../../project/paths';
import type { AssetEntry } from '../../project/registry/registry';
import { characterKey } from '../../project/skeletons';
import { defaultCharacter, readCharacter, registryPropsUpdate, writeCharacter, type CharacterDoc } from './model/characterDocument';
import { nameProblem, type NameProblem } from './model/characterEdits';

export const MAX_CHARACTER_STEPS = 100;
/** How long "saved" shows before the status returns to idle. */
export const SAVED_STATUS_MS = 2000;

export type SaveStatus = 'idle' | 'saving' | 'saved' | 'failed';

/** What the editor needs of the project; the project store provides it. */
export interface CharacterPorts extends DocumentReader {
  writeDocument(path: ProjectPath, content: unknown): Promise<void>;
  getFileMeta(path: string): AssetEntry | undefined;
  updateMeta(entry: AssetEntry): Promise<void>;
  /** Every character file's entry, for the keys other characters use. */
  characters(): readonly AssetEntry[];
  /** Asked before a file that could not be read is written over; true lets the save go ahead. */
  confirmOverwrite(): Promise<boolean>;
}

export function createCharacterEditor(ports: CharacterPorts, initialPath: ProjectPath, options: { now?: () => number } = {}) {
  let path = [...initialPath];
  const history = new History<CharacterDoc>(defaultCharacter(baseNameOf(fileName(path))), {
    maxSteps: MAX_CHARACTER_STEPS,
    now: options.now,
  });
  const doc = shallowRef(history.doc);
  const saved = shallowRef(history.doc);
  const source = shallowRef<DocumentSource>('missing');
  const loadError = shallowRef<Error | null>(null);
  const status = shallowRef<SaveStatus>('idle');
  /** Why the key cannot be saved, shown under the field. */
  const keyProblem = shallowRef<NameProblem | null>(null);
  const canUndo = shallowRef(false);
  const canRedo = shallowRef(false);
  let statusTimer: ReturnType<typeof setTimeout> | undefined;

  history.subscribe((transaction: Transaction<CharacterDoc>) => {
    doc.value = transaction.doc;
    canUndo.value = history.canUndo;
    canRedo.value = history.canRedo;
    if (transaction.origin !== 'load') keyProblem.value = null;
  });

  /** Reads the file; an unreadable one shows the default document, which is only written when the author agrees. */
  async function load(): Promise<void> {
    const base = baseNameOf(fileName(path));
    const format = jsonFormat(readCharacter, () => defaultCharacter(base));
    const loaded = await loadDocument(ports, path, format);
    source.value = loaded.source;
    loadError.value = loaded.error ?? null;
    if (loaded.error) console.warn(`"${joinPath(path)}" could not be read and will not be written unasked:`, loaded.error);
    saved.value = loaded.doc;
    history.dispatch({ origin: 'load', doc: loaded.doc, source: loaded.source });
  }

  /** Applies an edit; typing into one field within half a second makes one undo step. */
  function change(next: CharacterDoc, coalesce?: string): void {
    history.dispatch({ doc: next, label: 'character.edit', coalesce, persist: false });
  }

  function otherKeys(): string[] {
    const here = joinPath(path);
    return (
      ports
        .characters()
        .filter((entry) => entry.path !== here)
        // A file not saved by this editor yet has no key in the registry: it still has its skeleton's.
        .map((entry) => (typeof entry.props.key === 'string' ? entry.props.key : characterKey(baseNameOf(fileName(entry.path.split('/'))))))
    );
  }

  function showStatus(next: SaveStatus) {
    clearTimeout(statusTimer);
    status.value = next;
    if (next === 'saved') statusTimer = setTimeout(() => (status.value = 'idle'), SAVED_STATUS_MS);
  }

  /**
   * Writes the document, then brings the registry entry's key and variant names in step. Resolves
   * false when nothing was written: the key is refused (see `keyProblem`), the author kept an
   * unreadable file, or the write failed (status "failed", still dirty).
   */
  async function save(): Promise<boolean> {
    const current = history.doc;
    keyProblem.value = nameProblem(current.key, otherKeys());
    if (keyProblem.value) return false;
    if (source.value === 'unreadable' && !(await ports.confirmOverwrite())) return false;
    showStatus('saving');
    try {
      await ports.writeDocument(path, writeCharacter(current));
      source.value = 'file';
      saved.value = current;
      const entry = ports.getFileMeta(joinPath(path));
      const props = entry && registryPropsUpdate(entry.props, current);
      if (entry && props) await ports.updateMeta({ ...entry, props: { ...entry.props, ...props } });
      showStatus('saved');
      return true;
    } catch (error) {
      console.error(`"${joinPath(path)}" could not be saved:`, error);
      showStatus('failed');
      return false;
    }
  }

  return {
    doc,
    source,
    loadError,
    status,
    keyProblem,
    canUndo,
    canRedo,
    dirty: computed(() => doc.value !== saved.value),
    get path(): readonly string[] {
      return path;
    },
    /** Follows a rename of the file: later saves go to the new path. */
    moveTo(next: ProjectPath) {
      path = [...next];
    },
    load,
    change,
    save,
    undo: () => void history.undo(),
    redo: () => void history.redo(),
    dispose: () => clearTimeout(statusTimer),
  };
}

export type CharacterEditor = ReturnType<typeof createCharacterEditor>;
