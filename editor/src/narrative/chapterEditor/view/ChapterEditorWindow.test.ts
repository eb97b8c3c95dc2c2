// @vitest-environment happy-dom
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { flushPromises, mount } from '@vue/test-utils';
import { createPinia, setActivePinia } from 'pinia';
import { afterEach, beforeEach, expect, it } from 'vitest';
import { currentDialog, settleDialog } from '../../../shell/dialogs/dialogService';
import { createShellI18n } from '../../../shell/i18n';
import { tooltip } from '../../../shell/ui/tooltip';
import { useWorkspaceStore } from '../../../shell/workspace/workspaceStore';
import { useChapterEditorStore, useStoryStore } from '../store';
import { openFolderProject } from '../testing/project';
import { chapterOf, node } from '../testing/chapters';
import ChapterEditorWindow from './ChapterEditorWindow.vue';

let scope: string;
const one = ['assets', 'chapters', 'one.oxcp'];
const two = ['assets', 'chapters', 'two.oxcp'];

beforeEach(() => {
  scope = mkdtempSync(join(tmpdir(), 'ostrel-chapter-window-'));
  const chapters = join(scope, 'Game', 'assets', 'chapters');
  mkdirSync(chapters, { recursive: true });
  writeFileSync(join(scope, 'Game', 'project.json'), JSON.stringify({ name: 'Game', id: 'f00d' }));
  for (const [name, id] of [
    ['one.oxcp', 'first'],
    ['two.oxcp', 'second'],
  ])
    writeFileSync(join(chapters, name!), JSON.stringify(chapterOf([node('start', 0, 0, '', { isStartNode: true })], { id, name })));
});
afterEach(() => {
  while (currentDialog.value) settleDialog({ action: null, input: '' });
  rmSync(scope, { recursive: true, force: true });
});

/** Lets a load that reads the real folder finish. */
async function settled() {
  await flushPromises();
  await expect.poll(() => useChapterEditorStore().loading).toBe(false);
  await flushPromises();
}

async function openWindow() {
  const pinia = createPinia();
  setActivePinia(pinia);
  await openFolderProject(scope);
  const workspace = useWorkspaceStore();
  const id = workspace.openFile([...one])!;
  const shownPath = () => workspace.openFilesAndWindows.find((window) => window.id === id)!.path;
  const wrapper = mount(ChapterEditorWindow, {
    props: { windowId: id, path: shownPath() },
    global: { plugins: [pinia, createShellI18n('en')], directives: { tooltip } },
  });
  await settled();
  /** Opens another file as the file manager does: the one chapter window is given its path. */
  const openOther = async (path: string[]) => {
    workspace.openFile(path);
    await wrapper.setProps({ path: shownPath() });
    await settled();
  };
  return { wrapper, story: useStoryStore(), editor: useChapterEditorStore(), shownPath, openOther };
}

it('asks before switching away from unsaved changes; refusing keeps the chapter and its path', async () => {
  const { wrapper, story, editor, shownPath, openOther } = await openWindow();
  expect(wrapper.text()).toContain('one');
  editor.addNodeAt({ x: 0, y: 0 });

  await openOther(two);
  expect(currentDialog.value?.request).toMatchObject({
    title: 'There are Unsaved Chapter Changes',
    message: 'Discard changes and switch chapters?',
  });
  settleDialog({ action: null, input: '' });
  await flushPromises();
  await wrapper.setProps({ path: shownPath() });
  await flushPromises();
  expect(shownPath()).toEqual(one);
  expect([story.editingChapter?.id, story.editingChapterPath, story.chapterIsDirty]).toEqual(['first', one, true]);
  expect(story.editingChapter?.nodes.map((candidate) => candidate.id)).toEqual(['start', 'node']);

  await openOther(two);
  settleDialog({ action: 'confirm', input: '' });
  await settled();
  expect([story.editingChapter?.id, story.editingChapterPath, story.chapterIsDirty]).toEqual(['second', two, false]);
  expect(wrapper.text()).toContain('two');
  wrapper.unmount();
});

it('switches without asking when the chapter is clean, and says so when a file is no chapter', async () => {
  const { wrapper, story, openOther } = await openWindow();
  writeFileSync(join(scope, 'Game', 'assets', 'chapters', 'two.oxcp'), 'not a chapter');
  await openOther(two);
  expect(currentDialog.value).toBeNull();
  expect(wrapper.get('[role="alert"]').text()).toBe('Chapter not found');
  // The chapter in memory is not the file shown: nothing can be saved over it.
  expect(wrapper.get('button.button').attributes('disabled')).toBeDefined();
  expect(story.editingChapterPath).toEqual(one);
  wrapper.unmount();
});
