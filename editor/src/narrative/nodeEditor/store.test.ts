// @vitest-environment happy-dom
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createPinia, setActivePinia } from 'pinia';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createSettingsStore } from '../../project/settings/editorSettings';
import { MemoryStorage } from '../../project/storage/testing/folderBridge';
import { useChapterEditorStore, useStoryStore } from '../chapterEditor/store';
import { chapterOf, node } from '../chapterEditor/testing/chapters';
import { openFolderProject } from '../chapterEditor/testing/project';
import { createNodeEditorState, scanDelayMs } from './store';

let scope: string;
const chapterPath = ['assets', 'chapters', 'one.oxcp'];

function makeProject(settings: Record<string, unknown> = {}) {
  const folder = join(scope, 'Game');
  mkdirSync(join(folder, 'assets', 'chapters'), { recursive: true });
  writeFileSync(join(folder, 'project.json'), JSON.stringify({ name: 'Game', id: 'f00d', ...settings }));
  const chapter = chapterOf([node('start', 0, 0, 'Go <link cave>in</link>', { isStartNode: true }), node('cave', 200, 0, 'Dark.')]);
  writeFileSync(join(folder, ...chapterPath), JSON.stringify(chapter));
}

/** The project open, its chapter loaded and the node `id` being edited. */
async function editing(id: string) {
  setActivePinia(createPinia());
  await openFolderProject(scope);
  const editor = useChapterEditorStore();
  await editor.open(chapterPath);
  const story = useStoryStore();
  editor.openNode(id);
  const settings = createSettingsStore(new MemoryStorage());
  return { story, editor, settings, state: createNodeEditorState(settings) };
}

beforeEach(() => {
  scope = mkdtempSync(join(tmpdir(), 'ostrel-node-editor-'));
});
afterEach(() => {
  vi.useRealTimers();
  rmSync(scope, { recursive: true, force: true });
});

describe('the node editor state', () => {
  it('copies typing into the node at once and catches the link lists and counts up after a pause', async () => {
    makeProject();
    const { story, editor, state } = await editing('cave');
    vi.useFakeTimers();
    state.userEdited('Back <link start>out</link>\n[LinkOption(nowhere,Wait)]');
    expect(story.editingNode!.content).toBe('Back <link start>out</link>\n[LinkOption(nowhere,Wait)]');
    expect(story.chapterIsDirty).toBe(true);
    // Until the author pauses, neither scan has run.
    expect(story.editingNode!.connections).toEqual([]);
    vi.advanceTimersByTime(scanDelayMs);
    expect(story.editingNode).toMatchObject({ connections: ['start'], brokenLinks: ['nowhere'] });
    expect(state.statistics.value).toEqual({ characters: 8, words: 2, lines: 1 });

    vi.useRealTimers();
    expect(await editor.save()).toBe(true);
    const saved = JSON.parse(readFileSync(join(scope, 'Game', ...chapterPath), 'utf8')) as { nodes: { id: string; content: string }[] };
    expect(saved.nodes.find((candidate) => candidate.id === 'cave')!.content).toContain('[LinkOption(nowhere,Wait)]');
  });

  it('runs a pending scan before playing, so the preview starts from the node as typed', async () => {
    makeProject();
    const { story, state } = await editing('cave');
    state.userEdited('[AutoLink(start)]');
    state.play();
    expect(story.editingNode!.connections).toEqual(['start']);
    expect(story.isPlaying).toBe(true);
    expect(story.playHistory.map((entry) => entry.nodeID)).toEqual(['cave']);
  });

  it('renames through the story state, rewriting links to the node; an empty name does nothing', async () => {
    makeProject();
    const { story, state } = await editing('cave');
    state.rename('   ');
    expect(story.editingNode!.id).toBe('cave');
    state.rename(' Grotto ');
    expect(story.editingNode!.id).toBe('grotto');
    expect(story.editingChapter!.nodes[0]!.content).toBe('Go <link grotto>in</link>');
    expect(story.chapterIsDirty).toBe(true);
  });

  it('adds a tag once, normalised, and removes it', async () => {
    makeProject();
    const { story, state } = await editing('cave');
    const revision = story.chapterRevision;
    state.addTag('  Big  Day ');
    state.addTag('big day');
    state.addTag(' ');
    expect(story.editingNode!.tags).toEqual(['big_day']);
    expect(story.chapterRevision).toBe(revision + 1);
    state.removeTag('big_day');
    expect(story.editingNode!.tags).toEqual([]);
  });

  it.each([
    ['the defaults', {}, { ctrlEnter: '\n[AwaitClick()]\n', shiftEnter: '\n[AwaitClickClear()]\n' }],
    [
      "the project's own strings, escapes turned into characters",
      { 'nodeEditor.ctrlEnterString': '\\n\\t--\\\\n', 'nodeEditor.shiftEnterString': 'plain' },
      { ctrlEnter: '\n\t--\\n', shiftEnter: 'plain' },
    ],
  ])('inserts %s with Ctrl-Enter and Shift-Enter', async (_, settings, expected) => {
    makeProject(settings);
    const { state } = await editing('cave');
    expect(state.insertions()).toEqual(expected);
  });

  it('keeps each toggle in the editor settings', async () => {
    makeProject();
    const { state, settings } = await editing('cave');
    expect(state.toggles.nodeEditor_showAudioButtons).toBe(false);
    state.toggle('nodeEditor_showAudioButtons');
    expect(settings.get('nodeEditor_showAudioButtons', false)).toBe(true);
    expect(createNodeEditorState(settings).toggles.nodeEditor_showAudioButtons).toBe(true);
  });
});
