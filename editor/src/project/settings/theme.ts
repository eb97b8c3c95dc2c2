import { hostBridge } from '../storage/hostBridge';
import { editorSettings, readEditorSetting, type SettingsStore } from './editorSettings';

export type Theme = 'dark' | 'light';

// The desktop host draws the menu bar, select pop-ups and file dialogs itself; it takes the
// page's theme for them. Nothing depends on the answer.
function tellHost(theme: Theme): void {
  void hostBridge()
    ?.setTheme(theme)
    .catch(() => undefined);
}

/** Switches the design tokens' set and remembers the choice. */
export function applyTheme(theme: Theme, store: SettingsStore = editorSettings, root: HTMLElement = document.documentElement): void {
  root.dataset.theme = theme;
  store.set('theme', theme);
  tellHost(theme);
}

/** Runs before the application mounts, so the first paint already has the stored colours. */
export function applyStoredTheme(store: SettingsStore = editorSettings, root: HTMLElement = document.documentElement): Theme {
  const stored = readEditorSetting('theme', store);
  const theme: Theme = stored === 'light' ? 'light' : 'dark';
  root.dataset.theme = theme;
  tellHost(theme);
  return theme;
}
