/**
 * The node editor's state ("nodeEditor"): its toggles (kept in the editor settings), the
 * statistics of the node, and the use cases that reach the node through the story state.
 *
 * Typing copies the text into the node at once, but the link scan and the statistics, each a pass
 * over the whole text, run once the author pauses (or before anything reads them: a switch of
 * node, playing, leaving the editor), so a keystroke in a long node costs no more than in a short one.
 */
import { defineStore } from 'pinia';
import { computed, reactive, shallowRef, toRaw } from 'vue';
import type { ChapterNode } from '../chapter/chapterDocument';
import { useStoryStore } from '../chapterEditor/store';
import { useProjectStore } from '../../project/projectStore';
import { editorSettings, readEditorSetting, type SettingsStore } from '../../project/settings/editorSettings';
import { readSetting } from '../../project/settings/settingsSchema';
import { nodeStatistics, unescapeInsertion, withTag, type NodeStatistics } from './model/text';

export interface CharacterChoice {
  /** The file's name without extension. */
  name: string;
  key: string;
  variants: string[];
}

export const toggleKeys = [
  'nodeEditor_showStyleButtons',
  'nodeEditor_showActionButtons',
  'nodeEditor_showAudioButtons',
  'nodeEditor_showLogicButtons',
  'nodeEditor_showOtherButtons',
  'nodeEditor_showTagBar',
  'nodeEditor_showStatsBar',
  'nodeEditor_focusMode',
] as const;
export type ToggleKey = (typeof toggleKeys)[number];

/** Quiet time after the last key before the link lists and statistics catch up. */
export const scanDelayMs = 300;

export function createNodeEditorState(settings: SettingsStore = editorSettings) {
  const story = useStoryStore();
  const project = useProjectStore();

  const toggles = reactive(
    Object.fromEntries(toggleKeys.map((key) => [key, readEditorSetting(key, settings)])) as Record<ToggleKey, boolean>,
  );
  function toggle(key: ToggleKey): void {
    toggles[key] = !toggles[key];
    settings.set(key, toggles[key]);
  }
  const showGutter = () => readEditorSetting('nodeEditor_showGutter', settings);

  /** The insertion strings, read when the window opens, escapes turned into characters. */
  const insertions = () => ({
    ctrlEnter: unescapeInsertion(readSetting(project.readProjectSettings, 'nodeEditor.ctrlEnterString')),
    shiftEnter: unescapeInsertion(readSetting(project.readProjectSettings, 'nodeEditor.shiftEnterString')),
  });

  const statistics = shallowRef<NodeStatistics>(nodeStatistics(''));
  let scanTimer: ReturnType<typeof setTimeout> | null = null;
  let pendingNode: ChapterNode | null = null;

  /** The deferred scans of the node last typed in, now. */
  function flush(): void {
    if (scanTimer !== null) clearTimeout(scanTimer);
    scanTimer = null;
    const node = pendingNode;
    pendingNode = null;
    if (!node) return;
    statistics.value = nodeStatistics(node.content);
    // The node may have gone (deleted, chapter closed) while the author paused.
    if (story.editingChapter && toRaw(story.editingChapter).nodes.includes(toRaw(node))) story.updateConnectedNodes(node.id);
  }

  /** The author changed the text: the node holds it at once, its links and counts follow. */
  function userEdited(text: string): void {
    const node = story.editingNode;
    if (!node) return;
    if (pendingNode && toRaw(pendingNode) !== toRaw(node)) flush();
    node.content = text;
    story.chapterIsDirty = true;
    pendingNode = node;
    if (scanTimer !== null) clearTimeout(scanTimer);
    scanTimer = setTimeout(flush, scanDelayMs);
  }

  /** Counts the node shown now (another node, or a change from elsewhere). */
  function recount(): void {
    flush();
    statistics.value = nodeStatistics(story.editingNode?.content ?? '');
  }

  /** Commits the title field: a non-empty trimmed text renames the node. */
  function rename(text: string): void {
    const node = story.editingNode;
    const trimmed = text.trim();
    if (!node || !trimmed || trimmed === node.id) return;
    flush();
    story.changeNodeID(node.id, trimmed);
    story.chapterIsDirty = true;
  }

  const tags = computed<readonly string[]>(() => story.editingNode?.tags ?? []);
  function setTags(next: readonly string[]): void {
    const node = story.editingNode;
    if (!node || next === tags.value) return;
    node.tags = [...next];
    story.touchChapter();
    story.chapterIsDirty = true;
  }
  const addTag = (text: string) => setTags(withTag(tags.value, text));
  const removeTag = (tag: string) => setTags(tags.value.filter((candidate) => candidate !== tag));

  /** Plays the story from this node with a fresh history. */
  function play(): void {
    const node = story.editingNode;
    if (!node) return;
    flush();
    story.playStory(node.id, true);
  }

  /** Node editing ends (the window's close button). */
  function close(): void {
    flush();
    story.editingNode = null;
  }

  // ── what the menus and completion offer ──

  const styleKeys = computed(() =>
    project.styles.flatMap((style) => {
      const key = (style as { key?: unknown } | null)?.key;
      return typeof key === 'string' ? [key] : [];
    }),
  );
  const variableNames = computed(() => Object.keys(project.variables));
  const scenes = computed(() =>
    project
      .getFilesOfType('scene')
      .filter((entry) => (entry.props as { subScene?: unknown }).subScene !== true)
      .map((entry) => entry.name),
  );
  const characters = computed<CharacterChoice[]>(() =>
    project.getFilesOfType('character').map((entry) => {
      const props = entry.props as { key?: unknown; variants?: unknown };
      return {
        name: entry.name,
        // A file never saved by the character editor has no key in the registry yet.
        key: typeof props.key === 'string' && props.key ? props.key : 'error',
        variants: Array.isArray(props.variants) ? props.variants.filter((variant): variant is string => typeof variant === 'string') : [],
      };
    }),
  );

  return {
    styleKeys,
    variableNames,
    scenes,
    characters,
    toggles,
    toggle,
    showGutter,
    insertions,
    statistics,
    flush,
    userEdited,
    recount,
    rename,
    tags,
    addTag,
    removeTag,
    play,
    close,
  };
}

export const useNodeEditorStore = defineStore('nodeEditor', () => createNodeEditorState());
