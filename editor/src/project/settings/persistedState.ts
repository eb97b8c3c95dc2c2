import type { PiniaPluginContext } from 'pinia';
import { persistedProjectFields } from '../projectStore';

/** Which fields of which state objects survive a reload: either only `keep`, or everything but `omit`. */
export interface PersistRule {
  keep?: readonly string[];
  omit?: readonly string[];
}

export const persistRules: Record<string, PersistRule> = {
  project: { keep: persistedProjectFields },
  editor: { keep: ['showBuildPanel', 'showGitWindow', 'projectSettingsTab'] },
  // The loaded chapters are re-read from the project; a preview that was playing does not resume.
  story: { omit: ['chapters', 'loadedChapters', 'isPlaying', 'playingNode'] },
  sceneEdit: {},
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
export function createPersistPlugin(storage: Storage | null = typeof localStorage === 'undefined' ? null : localStorage,
  rules = persistRules) {
  return ({ store }: PiniaPluginContext) => {
    const rule = rules[store.$id];
    if (!rule || !storage) return;

    const stored = storage.getItem(store.$id);
    if (stored !== null) {
      try {
        const snapshot = JSON.parse(stored) as Record<string, unknown>;
        store.$patch((state) => Object.assign(state, pick(snapshot, rule)));
      } catch {
        console.warn(`persisted state "${store.$id}" is not JSON and was ignored`);
      }
    }

    let timer: ReturnType<typeof setTimeout> | null = null;
    const write = () => {
      timer = null;
      try {
        storage.setItem(store.$id, JSON.stringify(pick(store.$state as Record<string, unknown>, rule)));
      } catch (error) {
        console.warn(`persisted state "${store.$id}" could not be written:`, error);
      }
    };
    store.$subscribe(() => {
      timer ??= setTimeout(write, persistInterval);
    }, { detached: true, flush: 'sync' });
    if (typeof window !== 'undefined') window.addEventListener('pagehide', () => timer !== null && write());
  };
}
