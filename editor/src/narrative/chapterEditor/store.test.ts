// @vitest-environment happy-dom
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createPinia, setActivePinia } from 'pinia';
import { createApp, nextTick, toRaw } from 'vue';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createPersistPlugin, persistInterval } from '../../project/settings/persistedState';
import { MemoryStorage } from '../../project/storage/testing/folderBridge';
import { snapshotDelayMs, useChapterEditorStore, useStoryStore } from './store';
import { openFolderProject } from './testing/project';
import { chapterOf, node } from './testing/chapters';

let scope: string;
let folder: string;
const chapters = () => join(folder, 'assets', 'chapters');
const one = ['assets', 'chapters', 'one.oxcp'];
const copy = ['assets', 'chapters', 'copy.oxcp'];
const storedFile = (name: string) => JSON.parse(readFileSync(join(chapters(), name), 'utf8')) as ReturnType<typeof chapterOf>;

function writeChapter(name: string, id = 'chapter-1') {
  const chapter = chapterOf([node('start', 0, 0, '<link a>A</link>', { isStartNode: true }), node('a', 200, 0)], { id, name });
  writeFileSync(join(chapters(), name), JSON.stringify(chapter, null, 2));
}

beforeEach(() => {
  scope = mkdtempSync(join(tmpdir(), 'ostrel-chapter-'));
  folder = join(scope, 'Game');
  mkdirSync(join(folder, 'assets', 'chapters'), { recursive: true });
  writeFileSync(join(folder, 'project.json'), JSON.stringify({ name: 'Game', id: 'f00d' }));
  writeChapter('one.oxcp');
  writeChapter('copy.oxcp');
});
afterEach(() => {
  vi.useRealTimers();
  rmSync(scope, { recursive: true, force: true });
});

/** A fresh editor session (a pinia over the given local storage) with the project open. */
async function session(storage = new MemoryStorage(), projectFolder = 'Game') {
  const pinia = createPinia();
  pinia.use(createPersistPlugin(storage));
  // Plugins reach the stores once the pinia belongs to an app.
  createApp({}).use(pinia);
  setActivePinia(pinia);
  await openFolderProject(scope, projectFolder);
  return { story: useStoryStore(), editor: useChapterEditorStore(), storage };
}

const nodeIds = (story: ReturnType<typeof useStoryStore>) => story.editingChapter!.nodes.map((candidate) => candidate.id);

describe('the story state across a restart', () => {
  it('keeps everything but the chapter list and the preview, and re-binds the editing node to the restored chapter', async () => {
    const first = await session();
    await first.editor.open(one);
    first.editor.addNodeAt({ x: 0, y: 0 });
    first.story.editingNode = first.story.editingChapter!.nodes[1]!;
    first.story.playStory('a');
    await new Promise((resolve) => setTimeout(resolve, persistInterval + 50));
    const stored = JSON.parse(first.storage.getItem('story')!) as Record<string, unknown>;
    expect(Object.keys(stored).sort()).toEqual(
      [
        'chapterIsDirty',
        'currentPlayingNodeTrigger',
        'editingChapter',
        'editingChapterPath',
        'editingChapterProject',
        'editingNode',
        'playHistory',
      ].sort(),
    );

    const { story, editor } = await session(first.storage);
    expect([story.isPlaying, story.currentlyPlayingNodeID, story.chapterIsDirty]).toEqual([false, '', true]);
    expect(toRaw(story.editingChapter!.nodes).includes(toRaw(story.editingNode!))).toBe(true);
    // The window reopens the same file: the unsaved chapter stays, still dirty.
    expect(await editor.open(one)).toBe('kept');
    expect(nodeIds(story)).toEqual(['start', 'a', 'node']);
    expect(story.chapterIsDirty).toBe(true);
    // The node editor edits the chapter itself.
    story.editingNode!.content = 'changed';
    expect(story.editingChapter!.nodes[1]!.content).toBe('changed');
  });

  it('saves a drag made in place, without walking the chapter on every move', async () => {
    const first = await session();
    await first.editor.open(one);
    first.editor.moveNodes(['a'], 30, 5, false);
    first.editor.moveNodes(['a'], 30, 5, false);
    await new Promise((resolve) => setTimeout(resolve, persistInterval + 50));
    const stored = JSON.parse(first.storage.getItem('story')!) as { editingChapter: ReturnType<typeof chapterOf> };
    expect(stored.editingChapter.nodes[1]).toMatchObject({ id: 'a', x: 260, y: 10 });
  });

  it('reads the file afresh in another project made from the same template (same path, same id)', async () => {
    const first = await session();
    await first.editor.open(one);
    first.editor.addNodeAt({ x: 0, y: 0 });
    await new Promise((resolve) => setTimeout(resolve, persistInterval + 50));
    const other = join(scope, 'Other');
    mkdirSync(join(other, 'assets', 'chapters'), { recursive: true });
    writeFileSync(join(other, 'project.json'), JSON.stringify({ name: 'Other', id: 'beef' }));
    writeFileSync(join(other, ...one), readFileSync(join(chapters(), 'copy.oxcp')));
    const { story, editor } = await session(first.storage, 'Other');
    expect(await editor.open(one)).toBe('loaded');
    expect([nodeIds(story), story.chapterIsDirty]).toEqual([['start', 'a'], false]);
  });

  it('treats a file with the same id as another document, each saved to its own file', async () => {
    const { story, editor } = await session();
    await editor.open(one);
    editor.addNodeAt({ x: 0, y: 0 });
    expect(await editor.open(copy)).toBe('loaded');
    expect([nodeIds(story), story.chapterIsDirty]).toEqual([['start', 'a'], false]);
    editor.setStartNode('a');
    expect(await editor.save()).toBe(true);
    expect(storedFile('copy.oxcp').nodes.find((candidate) => candidate.isStartNode)?.id).toBe('a');
    expect(storedFile('one.oxcp').nodes.find((candidate) => candidate.isStartNode)?.id).toBe('start');
  });

  it('shows a file that is not a chapter as not found and never writes it', async () => {
    writeFileSync(join(chapters(), 'one.oxcp'), '{ not json');
    const { editor } = await session();
    expect(await editor.open(one)).toBe('notFound');
    expect(editor.loadError).toBe(true);
    expect(await editor.save()).toBe(false);
    expect(readFileSync(join(chapters(), 'one.oxcp'), 'utf8')).toBe('{ not json');
  });
});

describe('saving', () => {
  it('goes saving → saved → idle after two seconds, and clears the dirty flag', async () => {
    const { story, editor } = await session();
    await editor.open(one);
    editor.addNodeAt({ x: 10, y: 10 });
    const saving = editor.save();
    expect(editor.saveStatus).toBe('saving');
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    expect(await saving).toBe(true);
    expect([editor.saveStatus, story.chapterIsDirty]).toEqual(['saved', false]);
    expect(storedFile('one.oxcp').nodes.map((candidate) => candidate.id)).toEqual(['start', 'a', 'node']);
    vi.advanceTimersByTime(1999);
    expect(editor.saveStatus).toBe('saved');
    vi.advanceTimersByTime(1);
    expect(editor.saveStatus).toBe('idle');
  });

  it('reports a failed write with its message and stays dirty', async () => {
    const { story, editor } = await session();
    await editor.open(one);
    editor.addNodeAt({ x: 10, y: 10 });
    // A folder where the file was: the write cannot replace it.
    rmSync(join(chapters(), 'one.oxcp'));
    mkdirSync(join(chapters(), 'one.oxcp'));
    expect(await editor.save()).toBe(false);
    expect(editor.saveStatus).toBe('error');
    expect(editor.saveError).not.toBe('');
    expect(story.chapterIsDirty).toBe(true);
  });
});

describe('undo', () => {
  async function editing() {
    const opened = await session();
    await opened.editor.open(one);
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    return opened;
  }

  /** One edit, seen by the history's watcher, then `quiet` ms without changes. */
  async function move(editor: ReturnType<typeof useChapterEditorStore>, quiet: number) {
    editor.moveNodes(['a'], 10, 0, false);
    await nextTick();
    vi.advanceTimersByTime(quiet);
  }

  it('records changes 500 ms apart as separate steps and closer ones as one, back to the loaded chapter', async () => {
    const { story, editor } = await editing();
    await move(editor, snapshotDelayMs - 1);
    await move(editor, snapshotDelayMs);
    await move(editor, snapshotDelayMs);
    expect(story.editingChapter!.nodes[1]!.x).toBe(230);
    editor.undo();
    expect(story.editingChapter!.nodes[1]!.x).toBe(220);
    editor.undo();
    expect(story.editingChapter!.nodes[1]!.x).toBe(200);
    editor.undo();
    expect(story.editingChapter!.nodes[1]!.x).toBe(200);
    editor.redo();
    editor.redo();
    expect(story.editingChapter!.nodes[1]!.x).toBe(230);
  });

  it('undoes the first edit after opening even before its quiet time ran out', async () => {
    const { story, editor } = await editing();
    editor.addNodeAt({ x: 0, y: 0 });
    await nextTick();
    editor.undo();
    expect(nodeIds(story)).toEqual(['start', 'a']);
    expect(story.chapterIsDirty).toBe(true);
  });

  it('keeps 100 entries: the loaded state falls out after 100 recorded changes', async () => {
    const { story, editor } = await editing();
    for (let i = 0; i < 100; i++) await move(editor, snapshotDelayMs);
    for (let i = 0; i < 120; i++) editor.undo();
    // 100 entries: the last state and the 99 before it, so the oldest reachable is one move in.
    expect(story.editingChapter!.nodes[1]!.x).toBe(210);
  });
});

describe('the story preview state', () => {
  const story = () => {
    setActivePinia(createPinia());
    const state = useStoryStore();
    state.editingChapter = chapterOf([node('start', 0, 0, 'hello', { isStartNode: true }), node('a'), node('b')]);
    return state;
  };
  const played = (state: ReturnType<typeof useStoryStore>) => state.playHistory.map((entry) => entry.nodeID);

  it('plays from the start node, keeps a history and counts every (re)start', () => {
    const state = story();
    state.playStory();
    state.playStory('a');
    state.playStory('b');
    expect([played(state), state.currentlyPlayingNodeID, state.currentPlayingNodeTrigger, state.isPlaying]).toEqual([
      ['start', 'a', 'b'],
      'b',
      3,
      true,
    ]);
    state.rewindStory();
    expect([played(state), state.currentlyPlayingNodeID, state.currentPlayingNodeTrigger]).toEqual([['start', 'a'], 'a', 4]);
    state.replayNode();
    expect([played(state), state.currentPlayingNodeTrigger]).toEqual([['start', 'a'], 5]);
    state.playStory('b', true);
    expect(played(state)).toEqual(['b']);
    state.rewindStory();
    expect([played(state), state.currentPlayingNodeTrigger]).toEqual([['b'], 6]);
    state.stopStory();
    expect([played(state), state.isPlaying, state.currentlyPlayingNodeID]).toEqual([[], false, '']);
    state.replayNode();
    expect(played(state)).toEqual(['start']);
  });

  it('does nothing but report when there is no start node', () => {
    const state = story();
    state.editingChapter!.nodes[0]!.isStartNode = false;
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    state.playStory();
    expect(warn).toHaveBeenCalledWith('No start node found');
    expect([state.isPlaying, state.currentPlayingNodeTrigger, played(state)]).toEqual([false, 0, []]);
    warn.mockRestore();
  });

  it('gives a node content, "missing node" for an unknown id, and closes the chapter', () => {
    const state = story();
    expect([state.getNodeContent('start'), state.getNodeContent('nowhere')]).toEqual(['hello', 'missing node']);
    state.editingNode = state.editingChapter!.nodes[1]!;
    state.chapterIsDirty = true;
    state.playStory();
    state.closeChapter();
    expect([state.editingChapter, state.editingNode, state.chapterIsDirty, state.isPlaying]).toEqual([null, null, false, false]);
  });
});
