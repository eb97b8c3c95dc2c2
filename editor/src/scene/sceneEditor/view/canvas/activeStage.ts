// The stage the scene editor's canvas draws into, for the windows that act on it (the animation
// window's preview). Null while no canvas is shown.
import { shallowRef } from 'vue';
import type { StageRenderer } from './stageRenderer';

export const activeStage = shallowRef<StageRenderer | null>(null);
