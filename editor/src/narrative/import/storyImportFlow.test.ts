// @vitest-environment happy-dom
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createPinia, setActivePinia } from 'pinia';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { useProjectStore } from '../../project/projectStore';
import { DesktopBackend } from '../../project/storage/desktopBackend';
import { createFolderBridge, MemoryStorage } from '../../project/storage/testing/folderBridge';
import { currentDialog, settleDialog } from '../../shell/dialogs/dialogService';
import { importStoryFile } from './storyImportFlow';

let scope: string;
let folder: string;

beforeEach(async () => {
  setActivePinia(createPinia());
  scope = mkdtempSync(join(tmpdir(), 'ostrel-import-'));
  folder = join(scope, 'Game');
  mkdirSync(join(folder, 'assets', 'characters'), { recursive: true });
  writeFileSync(join(folder, 'project.json'), JSON.stringify({ name: 'Game', id: 'f00d' }));
  writeFileSync(join(folder, 'assets', 'characters', 'lucy.oxch'), '{"key":"l","name":"Lucy","variants":{"sad":{}}}');
  const backend = new DesktopBackend(createFolderBridge(scope), new MemoryStorage());
  await backend.openProject(folder);
  await useProjectStore().openProject(backend);
});
afterEach(() => {
  while (currentDialog.value) settleDialog({ action: null, input: '' });
  rmSync(scope, { recursive: true, force: true });
});

/** Answers the next dialog with an action (null dismisses it) and returns what it said. */
async function answer(action: string | null) {
  await expect.poll(() => currentDialog.value).not.toBeNull();
  const request = currentDialog.value!.request;
  settleDialog({ action, input: '' });
  return request;
}

const script = `define e = Character("Eileen")
define l = Character("Lucy")
label start:
    e "Hi."
    l "Hello."
    menu:
        "Go":
            jump end
        "Lost":
            jump nowhere
label end:
    scene black
`;
const registered = () =>
  Object.values(JSON.parse(readFileSync(join(folder, 'file-metas.json'), 'utf8')).assets as { path: string; type: string }[]);
const chapterPath = () => join(folder, 'assets', 'chapters', 'the_ending.oxcp');

describe('story import into a project folder', () => {
  it('writes the chapter and new character files, keeps an existing one, rebuilds the registry and reports', async () => {
    const done = importStoryFile('renpy', new File([script], 'the-ending.rpy'));
    const report = await answer('ok');
    expect(await done).toMatchObject({ status: 'imported', characterFiles: ['eileen.oxch'], keptCharacterFiles: ['lucy.oxch'] });

    const chapter = JSON.parse(readFileSync(chapterPath(), 'utf8'));
    expect(chapter).toMatchObject({ id: 'the_ending', name: 'the ending' });
    expect(chapter.nodes.map((node: { id: string }) => node.id)).toEqual(['start', 'end']);
    expect(readFileSync(chapterPath(), 'utf8')).toContain('\n  "nodes": [');
    expect(JSON.parse(readFileSync(join(folder, 'assets', 'characters', 'eileen.oxch'), 'utf8'))).toEqual({
      key: 'e',
      name: 'Eileen',
      description: '',
      tags: [],
      variants: {},
      properties: {},
    });
    expect(readFileSync(join(folder, 'assets', 'characters', 'lucy.oxch'), 'utf8')).toContain('"sad"');
    expect(
      registered()
        .map((entry) => entry.path)
        .sort(),
    ).toEqual(['assets/chapters/the_ending.oxcp', 'assets/characters/eileen.oxch', 'assets/characters/lucy.oxch']);
    expect(report.message).toContain('start → nowhere');
    expect(report.message).toContain('end: scene black');
  });

  it('asks before replacing a chapter of the same id, and keeps it when refused', async () => {
    const twee = (text: string) => new File([`:: StoryTitle\nThe Ending\n:: Start\n${text}`], 'story.twee');
    const first = importStoryFile('twine', twee('first'));
    await answer('ok');
    await first;

    const refused = importStoryFile('twine', twee('second'));
    expect((await answer(null)).title).toBe('Replace chapter?');
    expect(await refused).toMatchObject({ status: 'kept' });
    expect(readFileSync(chapterPath(), 'utf8')).toContain('"first"');

    const replaced = importStoryFile('twine', twee('third'));
    await answer('confirm');
    await answer('ok');
    expect(await replaced).toMatchObject({ status: 'imported' });
    expect(readFileSync(chapterPath(), 'utf8')).toContain('"third"');
    expect(registered().filter((entry) => entry.path === 'assets/chapters/the_ending.oxcp')).toHaveLength(1);
  });

  it.each([
    ['a web page', 'page.html', '<html><body><p>Hello</p></body></html>', 'The file holds no Twine passages.'],
    ['a binary file', 'image.twee', '\u0000\u0001PNG', 'This is not a text file.'],
    ['an empty file', 'empty.tw', '', 'The file is empty.'],
  ])('writes nothing for %s and says why', async (_, name, text, message) => {
    const done = importStoryFile('twine', new File([text], name));
    const dialog = await answer('ok');
    expect(dialog.message).toBe(message);
    expect(await done).toMatchObject({ status: 'notAStory' });
    expect(existsSync(join(folder, 'assets', 'chapters'))).toBe(false);
  });

  it('refuses a 50 MB file by its size', { timeout: 60_000 }, async () => {
    const big = new File([new Uint8Array(50 * 1024 * 1024).fill(58)], 'huge.twee');
    const done = importStoryFile('twine', big);
    expect((await answer('ok')).message).toBe('The file is larger than 16 MB, far more than a story.');
    expect(await done).toMatchObject({ status: 'notAStory', reason: 'tooLarge' });
  });
});
