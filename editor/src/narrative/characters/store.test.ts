import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createPinia, setActivePinia } from 'pinia';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { useProjectStore } from '../../project/projectStore';
import { DesktopBackend } from '../../project/storage/desktopBackend';
import { createFolderBridge, MemoryStorage } from '../../project/storage/testing/folderBridge';
import { addVariant, setField } from './model/characterEdits';
import { projectCharacterPorts } from './ports';
import { createCharacterEditor } from './store';

let scope: string;
let folder: string;
const folderPath = ['assets', 'characters'];

beforeEach(() => {
  setActivePinia(createPinia());
  scope = mkdtempSync(join(tmpdir(), 'ostrel-characters-'));
  folder = join(scope, 'Game');
  mkdirSync(join(folder, 'assets', 'characters'), { recursive: true });
  writeFileSync(join(folder, 'project.json'), '{"name":"Game"}');
});
afterEach(() => rmSync(scope, { recursive: true, force: true }));

async function openProject() {
  const backend = new DesktopBackend(createFolderBridge(scope), new MemoryStorage());
  await backend.openProject(folder);
  const project = useProjectStore();
  await project.openProject(backend);
  return project;
}

const onDisk = (name: string) => readFileSync(join(folder, 'assets', 'characters', name), 'utf8');

describe('the character editor', () => {
  it('saves a new character in the field order and brings the registry entry in step', async () => {
    const project = await openProject();
    await project.createFile(folderPath, 'Old Sailor.oxch');
    const editor = createCharacterEditor(
      projectCharacterPorts(project, async () => true),
      [...folderPath, 'Old Sailor.oxch'],
    );
    await editor.load();
    expect(editor.doc.value).toMatchObject({ key: 'old_sailor', name: 'Old Sailor', variants: {} });
    expect(editor.dirty.value).toBe(false);

    editor.change(addVariant(addVariant(setField(editor.doc.value, 'key', 'sailor'), 'happy'), 'sad'));
    expect(editor.dirty.value).toBe(true);
    expect(await editor.save()).toBe(true);
    expect(editor.dirty.value).toBe(false);
    expect(editor.status.value).toBe('saved');
    expect(onDisk('Old Sailor.oxch')).toBe(
      JSON.stringify(
        {
          key: 'sailor',
          name: 'Old Sailor',
          description: '',
          tags: [],
          variants: { happy: { properties: {} }, sad: { properties: {} } },
          properties: {},
        },
        null,
        2,
      ),
    );
    expect(project.getFileMeta('assets/characters/Old Sailor.oxch')?.props).toMatchObject({ key: 'sailor', variants: ['happy', 'sad'] });
    editor.dispose();
  });

  it('undoes to the loaded state, which is clean again', async () => {
    const project = await openProject();
    await project.createFile(folderPath, 'Hero.oxch');
    const editor = createCharacterEditor(
      projectCharacterPorts(project, async () => true),
      [...folderPath, 'Hero.oxch'],
    );
    await editor.load();
    editor.change(setField(editor.doc.value, 'name', 'H'), 'name');
    editor.change(setField(editor.doc.value, 'name', 'He'), 'name');
    editor.change(addVariant(editor.doc.value, 'calm'));
    editor.undo();
    expect(editor.doc.value).toMatchObject({ name: 'He', variants: {} });
    editor.undo(); // the typing within half a second is one step
    expect(editor.doc.value.name).toBe('Hero');
    expect(editor.dirty.value).toBe(false);
    editor.redo();
    expect(editor.doc.value.name).toBe('He');
  });

  it.each([
    ['empty', '', 'required'],
    ["another character's", 'lumen', 'taken'],
  ])('refuses to save an %s key and writes nothing', async (_what, key, problem) => {
    const project = await openProject();
    await project.createFile(folderPath, 'Lumen.oxch');
    await project.createFile(folderPath, 'Hero.oxch');
    const editor = createCharacterEditor(
      projectCharacterPorts(project, async () => true),
      [...folderPath, 'Hero.oxch'],
    );
    await editor.load();
    const before = onDisk('Hero.oxch');
    editor.change(setField(editor.doc.value, 'key', key));
    expect(await editor.save()).toBe(false);
    expect(editor.keyProblem.value).toBe(problem);
    expect(editor.dirty.value).toBe(true);
    expect(onDisk('Hero.oxch')).toBe(before);
  });

  it('shows an unreadable file as the default and writes it only when the author agrees', async () => {
    const project = await openProject();
    writeFileSync(join(folder, 'assets', 'characters', 'old_sea_captain.oxch'), '{ "key": "cap", broken');
    let answer = false;
    const editor = createCharacterEditor(
      projectCharacterPorts(project, async () => answer),
      [...folderPath, 'old_sea_captain.oxch'],
    );
    await editor.load();
    expect(editor.source.value).toBe('unreadable');
    expect(editor.doc.value).toMatchObject({ key: 'old_sea_captain', name: 'Old Sea Captain' });
    expect(editor.dirty.value).toBe(false);
    editor.change(setField(editor.doc.value, 'description', 'Salt'));
    expect(await editor.save()).toBe(false);
    expect(onDisk('old_sea_captain.oxch')).toBe('{ "key": "cap", broken');
    answer = true;
    expect(await editor.save()).toBe(true);
    expect(JSON.parse(onDisk('old_sea_captain.oxch'))).toMatchObject({ key: 'old_sea_captain', description: 'Salt' });
    editor.dispose();
  });
});
