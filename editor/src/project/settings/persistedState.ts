import type { PiniaPluginContext } from 'pinia';
import { toRaw } from 'vue';
import { persistedProjectFields } from '../projectStore';

/** Which fields of which state objects survive a reload: either only `keep`, or everything but `omit`. */
export interface PersistRule {
  keep?: readonly string[];
  omit?: readonly string[];
  /**
   * The local-storage item, when not the store's id. Stores sharing an item each keep only their
   * own fields in it (with `keep` lists that do not overlap).
   */
  key?: string;
  /**
   * How deep a change is looked for (default: everywhere). A store holding a big tree that it
   * edits in place watches only its top-level fields and bumps one of them per edit, so a pointer
   * move does not walk the whole tree.
   */
  depth?: number;
}

export const persistRules: Record<string, PersistRule> = {
  project: { keep: persistedProjectFields },
  // The workspace's windows and panels were once fields of the project store and are still stored
  // with it, so what users already have loads (the list is the workspace store's persisted fields).
  workspace: {
    key: 'project',
    keep: [
      'isFileManagerOpen',
      'fileManagerHeight',
      'isAnimationWindowOpen',
      'animationWindowHeight',
      'currentPath',
      'openFilesAndWindows',
    ],
  },
  editor: { keep: ['showBuildPanel', 'showGitWindow', 'projectSettingsTab'] },
  // The loaded chapters are re-read from the project; a preview that was playing does not resume.
  story: { omit: ['chapters', 'loadedChapters', 'isPlaying', 'playingNode'] },
  // The scene editor's fields; `documentSource` travels with the document so that one whose file
  // could not be read is never written over it, even after a restart.
  sceneEdit: {
    depth: 1,
    keep: [
      'editingScenePath',
      'isDirty',
      'selectedId',
      'showScript',
      'showScriptGraph',
      'sharedScriptDraft',
      'scriptGraphView',
      'scriptEditorPosition',
      'sceneRoot',
      'fileMeta',
      'documentSource',
    ],
  },
  scene3dEdit: {},
};

/** Time between two snapshots of the same state object while it keeps changing. */
export const persistInterval = 250;

function pick(state: Record<string, unknown>, rule: PersistRule): Record<string, unknown> {
  const keys = rule.keep ?? Object.keys(state).filter((key) => !rule.omit?.includes(key));
  return Object.fromEntries(keys.filter((key) => key in state).map((key) => [key, state[key]]));
}

/**
 * Restores the state objects named in the rules from local storage when they are created, and
 * writes them back after changes, at most once per interval. A full storage or a value that
 * cannot be serialised loses that snapshot only: the editor keeps working.
 */
export function createPersistPlugin(
  storage: Storage | null = typeof localStorage === 'undefined' ? null : localStorage,
  rules = persistRules,
) {
  return ({ store }: PiniaPluginContext) => {
    const rule = rules[store.$id];
    if (!rule || !storage) return;
    const key = rule.key ?? store.$id;
    const shared = Object.entries(rules).some(([id, other]) => id !== store.$id && (other.key ?? id) === key);

    const read = (): Record<string, unknown> | null => {
      const stored = storage.getItem(key);
      if (stored === null) return null;
      try {
        const snapshot: unknown = JSON.parse(stored);
        return snapshot && typeof snapshot === 'object' ? (snapshot as Record<string, unknown>) : null;
      } catch {
        return null;
      }
    };

    const snapshot = read();
    if (snapshot) store.$patch((state) => Object.assign(state, pick(snapshot, rule)));
    else if (storage.getItem(key) !== null) console.warn(`persisted state "${key}" is not JSON and was ignored`);

    let timer: ReturnType<typeof setTimeout> | null = null;
    const write = () => {
      timer = null;
      try {
        // Serialising the raw objects skips the reactive proxies, many times faster on big trees.
        const own = Object.fromEntries(
          Object.entries(pick(store.$state as Record<string, unknown>, rule)).map(([name, value]) => [name, toRaw(value)]),
        );
        // Another store's fields in a shared item stay as they are.
        storage.setItem(key, JSON.stringify(shared ? { ...read(), ...own } : own));
      } catch (error) {
        console.warn(`persisted state "${key}" could not be written:`, error);
      }
    };
    store.$subscribe(
      () => {
        timer ??= setTimeout(write, persistInterval);
      },
      { detached: true, flush: 'sync', deep: rule.depth ?? true },
    );
    if (typeof window !== 'undefined') window.addEventListener('pagehide', () => timer !== null && write());
  };
}
