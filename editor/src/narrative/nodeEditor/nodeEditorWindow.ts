/**
 * The node editor's window: not a file the workspace opened but a view of the story state, shown
 * while a node is being edited and no preview plays. The shell adds it to the workspace's windows.
 */
import { computed, shallowRef, watch } from 'vue';
import { nodeTitle } from '../chapter/links';
import { useStoryStore } from '../chapterEditor/store';
import type { OpenWindow } from '../../shell/windows/windowList';
import { useNodeEditorStore } from './store';

export const nodeEditorWindowId = 'nodeEditor';

export function useNodeEditorWindow(otherWindows: () => readonly OpenWindow[]) {
  const story = useStoryStore();
  const order = shallowRef(0);
  const raise = () => (order.value = Math.max(0, ...otherWindows().map((window) => window.order)) + 1);
  const shown = computed(() => !!story.editingNode && !story.isPlaying);
  // It opens in front of the chapter map it was opened from.
  watch(shown, (visible) => visible && raise(), { immediate: true });

  const window = computed<OpenWindow | null>(() =>
    shown.value && story.editingNode
      ? {
          id: nodeEditorWindowId,
          path: [],
          extension: '',
          editorType: 'other',
          singleton: true,
          order: order.value,
          openPosition: 0,
          title: nodeTitle(story.editingNode.id),
        }
      : null,
  );

  return {
    window,
    /** True when the id was this window's and it was handled. */
    front: (id: string) => id === nodeEditorWindowId && (raise(), true),
    close: (id: string) => id === nodeEditorWindowId && (useNodeEditorStore().close(), true),
  };
}
