/**
 * The story preview's state ("storyPreview"): one player while the "Preview" window is shown,
 * playing the story state's current node on every trigger, and the window's actions. What the
 * view shows is copied into refs after every change of the player.
 */
import { defineStore } from 'pinia';
import { computed, shallowRef, toRaw, watch, type WatchStopHandle } from 'vue';
import { useProjectStore } from '../../project/projectStore';
import { editorSettingDefaults, readEditorSetting } from '../../project/settings/editorSettings';
import { useStoryStore } from '../chapterEditor/store';
import type { MarkupProblem, VariableTable } from './model/expand';
import { PreviewPlayer, type Placeholder, type PreviewOption, type PreviewStatus, type PreviewSurface } from './model/player';

export interface AttachOptions {
  /** Runs at every node start, before its first word (the view rebuilds the style sheet). */
  nodeStarted?: () => void;
}

/** The base speed preference; anything but a positive number reads as the default. */
export function baseSpeed(): number {
  const value = readEditorSetting('nodeEditor_baseSpeed');
  return typeof value === 'number' && value > 0 ? value : editorSettingDefaults.nodeEditor_baseSpeed;
}

export const useStoryPreviewStore = defineStore('storyPreview', () => {
  const story = useStoryStore();
  const project = useProjectStore();

  const status = shallowRef<PreviewStatus>('notPlaying');
  const placeholder = shallowRef<Placeholder>('');
  const characterName = shallowRef('');
  const variant = shallowRef('');
  const options = shallowRef<PreviewOption[]>([]);
  const problems = shallowRef<MarkupProblem[]>([]);

  const awaitingClick = computed(() => status.value === 'awaitingClick' || status.value === 'awaitingClickClear');
  /** The story state ignores a rewind while its history holds one entry. */
  const canRewind = computed(() => story.playHistory.length > 1);

  let player: PreviewPlayer | null = null;
  let shownProblems: readonly MarkupProblem[] = [];
  let shownOptions: readonly PreviewOption[] = [];
  let stopWatching: WatchStopHandle | null = null;

  function publish(): void {
    if (!player) return;
    status.value = player.status;
    placeholder.value = player.placeholder;
    characterName.value = player.characterName;
    variant.value = player.variant;
    // The lists change only at a node start and at options, not on every typed character.
    if (options.value.length !== player.options.length || shownOptions !== player.options) {
      shownOptions = player.options;
      options.value = [...player.options];
    }
    if (problems.value.length !== player.problems.length || shownProblems !== player.problems) {
      shownProblems = player.problems;
      problems.value = [...player.problems];
    }
  }

  /** The window is shown: a fresh player plays the current node, then every trigger. */
  function attach(surface: PreviewSurface, attachOptions: AttachOptions = {}): void {
    detach();
    const created = new PreviewPlayer(
      {
        getNodeContent: (nodeId) => story.getNodeContent(nodeId),
        playStory: (nodeId) => story.playStory(nodeId),
        baseSpeed,
        nodeStarted: attachOptions.nodeStarted,
        setTimer: (run, ms) => setTimeout(run, ms),
        clearTimer: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
        changed: publish,
      },
      surface,
      toRaw(project.variables) as VariableTable,
    );
    player = created;
    stopWatching = watch(
      () => story.currentPlayingNodeTrigger,
      () => {
        if (story.currentlyPlayingNodeID) created.play(story.currentlyPlayingNodeID);
      },
    );
    if (story.currentlyPlayingNodeID) created.play(story.currentlyPlayingNodeID);
  }

  /** The window went away: nothing more is typed. */
  function detach(): void {
    stopWatching?.();
    stopWatching = null;
    player?.dispose();
    player = null;
    status.value = 'notPlaying';
  }

  const click = () => player?.click();
  const jumpToEnd = () => player?.jumpToEnd();
  const followLink = (target: string) => target && story.playStory(target);
  const chooseOption = (option: PreviewOption) => story.playStory(option.target);
  const stop = () => story.stopStory();

  function rewind(): void {
    if (!canRewind.value) return;
    player?.markRewind();
    story.rewindStory();
  }

  function replay(): void {
    if (!story.playHistory.length) return;
    player?.markRewind();
    story.replayNode();
  }

  return {
    status,
    placeholder,
    characterName,
    variant,
    options,
    problems,
    awaitingClick,
    canRewind,
    attach,
    detach,
    click,
    jumpToEnd,
    followLink,
    chooseOption,
    stop,
    rewind,
    replay,
  };
});
