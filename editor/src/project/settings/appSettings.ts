import { defineStore } from 'pinia';
import { ref, watch, type Ref } from 'vue';
import { editorSettings, readEditorSetting, type EditorSettingKey } from './editorSettings';

/** The preferences several windows react to, loaded on first use and stored on every change. */
export const useAppSettingsStore = defineStore('appSettings', () => {
  function setting<K extends EditorSettingKey>(key: K) {
    const value = ref(readEditorSetting(key)) as Ref<ReturnType<typeof readEditorSetting<K>>>;
    watch(value, (next) => editorSettings.set(key, next), { flush: 'sync' });
    return value;
  }
  return {
    fileManagerShowRootButton: setting('fileManager_showRootButton'),
    fileManagerShowHiddenFiles: setting('fileManager_showHiddenFiles'),
    chapterEditorShowZoom: setting('chapterEditor_showZoom'),
    chapterEditorShowMinimap: setting('chapterEditor_showMinimap'),
    gamePreviewMode: setting('gamePreview_mode'),
    focusModeBackground: setting('focusMode_background'),
    focusModeTextColour: setting('focusMode_textColour'),
    focusModeFont: setting('focusMode_font'),
    focusModeFontSize: setting('focusMode_fontSize'),
    focusModeLineHeight: setting('focusMode_lineHeight'),
  };
});
