/**
 * The editor's own preferences (not a project's): JSON values in local storage under
 * "app_settings_<key>", each read with its default.
 */
export const settingsPrefix = 'app_settings_';

export const editorSettingDefaults = {
  theme: 'dark' as 'dark' | 'light',
  language: 'en',
  hub_viewMode: 'grid' as 'grid' | 'list',
  fileManager_showRootButton: false,
  fileManager_showHiddenFiles: false,
  chapterEditor_showZoom: false,
  chapterEditor_showMinimap: true,
  gamePreview_mode: 'popup' as 'popup' | 'embedded',
  focusMode_background: '#111114',
  focusMode_textColour: '#e0e0e0',
  focusMode_font: '',
  focusMode_fontSize: 18,
  focusMode_lineHeight: 1.8,
  nodeEditor_showGutter: false,
  nodeEditor_showLogicButtons: false,
  nodeEditor_showActionButtons: true,
  nodeEditor_showAudioButtons: false,
  nodeEditor_showStyleButtons: true,
  nodeEditor_showOtherButtons: true,
  nodeEditor_showTagBar: false,
  nodeEditor_showStatsBar: true,
  nodeEditor_focusMode: false,
  nodeEditor_baseSpeed: 30,
  'scene_editor.show_ref_bar': false,
  'scene_editor.reference_opacity': 0.5,
  'scene_editor.reference_visible': true,
  'scene_editor.reference_on_top': true,
  'scene_editor.show_grid': true,
  'scene_editor.show_outlines': true,
  'scene_editor.snap_enabled': true,
  'scene_editor.show_origin_guides': false,
  'scene_editor.tree_panel_width': 252,
  'scene_editor.tree_collapsed': false,
  'scene_editor.inspector_panel_width': 272,
  'scene_editor.inspector_collapsed': false,
  'scene3d_editor.tree_panel_width': 252,
  'scene3d_editor.tree_collapsed': false,
  'scene3d_editor.inspector_panel_width': 272,
  'scene3d_editor.inspector_collapsed': false,
};

export type EditorSettingKey = keyof typeof editorSettingDefaults;

function browserStorage(): Storage | null {
  return typeof localStorage === 'undefined' ? null : localStorage;
}

export function createSettingsStore(storage: Storage | null = browserStorage()) {
  return {
    /** The stored value; on first read the default is stored. Text that is not JSON reads as the default and stays. */
    get<T>(key: string, fallback: T): T {
      const text = storage?.getItem(settingsPrefix + key) ?? null;
      if (text === null) {
        this.set(key, fallback);
        return fallback;
      }
      try {
        return JSON.parse(text) as T;
      } catch {
        return fallback;
      }
    },
    set(key: string, value: unknown): void {
      try {
        storage?.setItem(settingsPrefix + key, JSON.stringify(value));
      } catch (error) {
        // A full storage must not break the control that changed; the value lives on in memory.
        console.warn(`settings: could not store ${key}:`, error);
      }
    },
    remove(key: string): void {
      storage?.removeItem(settingsPrefix + key);
    },
  };
}

export type SettingsStore = ReturnType<typeof createSettingsStore>;

export const editorSettings = createSettingsStore();

/** A preference by its key, with the default of the settings table. */
export function readEditorSetting<K extends EditorSettingKey>(
  key: K,
  store: SettingsStore = editorSettings,
): (typeof editorSettingDefaults)[K] {
  return store.get(key, editorSettingDefaults[key]);
}
