import { defineStore } from 'pinia';
import { shallowRef, watch } from 'vue';
import { useProjectStore } from '../../project/projectStore';
import {
  closeWindow as closeIn,
  moveToFront,
  openFile as openFileIn,
  openToolWindow,
  setToBottom,
  setToTop,
  type OpenWindow,
  type ToolWindowId,
  type WindowList,
} from '../windows/windowList';
import { clampPanelHeight, type BottomPanel } from '../projectEditor/panels';

/**
 * The fields that survive a reload. They are stored under the "project" key beside the project
 * store's own fields, where earlier versions kept them, so a stored workspace still loads.
 */
export const persistedWorkspaceFields = [
  'isFileManagerOpen',
  'fileManagerHeight',
  'isAnimationWindowOpen',
  'animationWindowHeight',
  'currentPath',
  'openFilesAndWindows',
] as const;

/** The project editor's open windows and bottom panels. */
export const useWorkspaceStore = defineStore('workspace', () => {
  const project = useProjectStore();

  const state = {
    isFileManagerOpen: shallowRef(true),
    fileManagerHeight: shallowRef(240),
    isAnimationWindowOpen: shallowRef(false),
    animationWindowHeight: shallowRef(280),
    /** The folder the file manager shows. */
    currentPath: shallowRef<string[]>(['assets']),
    openFilesAndWindows: shallowRef<OpenWindow[]>([]),
  };

  // The cascade slot is not worth remembering across reloads; windows keep the slot they took.
  const cascadeSlot = shallowRef(0);
  const windowList = (): WindowList => ({ windows: state.openFilesAndWindows.value, cascadeSlot: cascadeSlot.value });
  function applyWindows(list: WindowList) {
    state.openFilesAndWindows.value = list.windows;
    cascadeSlot.value = list.cascadeSlot;
  }

  // A closed project takes its windows with it, whoever closed it. Windows restored before the
  // project has loaded stay: they belong to the project being restored.
  watch(
    () => project.isProjectLoaded,
    (loaded, wasLoaded) => {
      if (wasLoaded && !loaded) state.openFilesAndWindows.value = [];
    },
    { flush: 'sync' },
  );

  /** Opens a project file in its editor window; returns the window's id, or null when not shown. */
  function openFile(path: string[], asText = false): string | null {
    const { list, id } = openFileIn(windowList(), path, { asText, isTypeEnabled: project.isEditorTypeModuleEnabled });
    applyWindows(list);
    return id;
  }

  function openWindow(tool: ToolWindowId): void {
    applyWindows(openToolWindow(windowList(), tool).list);
  }

  const moveWindowToFront = (id: string) => applyWindows(moveToFront(windowList(), id));
  const closeWindow = (id: string) => applyWindows(closeIn(windowList(), id));
  const setFileToTop = (id: string) => applyWindows(setToTop(windowList(), id));
  const setFileToBottom = (id: string) => applyWindows(setToBottom(windowList(), id));

  /** Shows or hides a bottom panel; showing one hides the other. */
  function togglePanel(panel: BottomPanel): void {
    const [shown, other] =
      panel === 'fileBrowser'
        ? [state.isFileManagerOpen, state.isAnimationWindowOpen]
        : [state.isAnimationWindowOpen, state.isFileManagerOpen];
    shown.value = !shown.value;
    if (shown.value) other.value = false;
  }

  function setPanelHeight(panel: BottomPanel, height: number): void {
    (panel === 'fileBrowser' ? state.fileManagerHeight : state.animationWindowHeight).value = clampPanelHeight(panel, height);
  }

  return {
    ...state,
    openFile,
    openWindow,
    moveWindowToFront,
    closeWindow,
    setFileToTop,
    setFileToBottom,
    togglePanel,
    setPanelHeight,
  };
});
