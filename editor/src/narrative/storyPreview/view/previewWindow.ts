// Shows the "Preview" window whenever the story starts playing; the window closes itself when it
// stops, and closing the window stops the story.
import { watch } from 'vue';
import { useWorkspaceStore } from '../../../shell/workspace/workspaceStore';
import { useStoryStore } from '../../chapterEditor/store';

export function useStoryPreviewWindow(): void {
  const story = useStoryStore();
  const workspace = useWorkspaceStore();
  watch(
    () => story.isPlaying,
    (playing) => {
      if (playing) workspace.openWindow('storyPreview');
    },
    { immediate: true },
  );
}
