import { defineStore } from 'pinia';
import { ref } from 'vue';

/** Editor-wide view state that is not part of any project. */
export const useEditorStore = defineStore('editor', () => ({
  showBuildPanel: ref(false),
  showGitWindow: ref(false),
  /** The tab the project settings window reopens on. */
  projectSettingsTab: ref('project'),
}));
