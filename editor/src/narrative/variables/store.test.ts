import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createPinia, setActivePinia } from 'pinia';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { useProjectStore } from '../../project/projectStore';
import { DesktopBackend } from '../../project/storage/desktopBackend';
import { createFolderBridge, MemoryStorage } from '../../project/storage/testing/folderBridge';
import { useVariablesStore } from './store';

let scope: string;
let folder: string;

beforeEach(() => {
  setActivePinia(createPinia());
  scope = mkdtempSync(join(tmpdir(), 'ostrel-variables-'));
  folder = join(scope, 'Game');
  mkdirSync(folder);
  writeFileSync(join(folder, 'project.json'), '{"name":"Game"}');
  writeFileSync(join(folder, 'variables.json'), '{"wait_time":0}');
});
afterEach(() => rmSync(scope, { recursive: true, force: true }));

async function open() {
  const backend = new DesktopBackend(createFolderBridge(scope), new MemoryStorage());
  await backend.openProject(folder);
  const project = useProjectStore();
  await project.openProject(backend);
  return { project, variables: useVariablesStore() };
}

const onDisk = () => readFileSync(join(folder, 'variables.json'), 'utf8');

describe('the variables store', () => {
  it('writes the whole table indented by two spaces, and undoes and redoes adds, edits and removals', async () => {
    const { project, variables } = await open();
    await variables.addVariable('score', 5);
    await variables.updateVariable('score', 'high');
    await variables.addVariable('items', ['lamp']);
    expect(onDisk()).toBe('{\n  "wait_time": 0,\n  "score": "high",\n  "items": [\n    "lamp"\n  ]\n}');

    await variables.removeVariable('wait_time');
    expect(project.variables).toEqual({ score: 'high', items: ['lamp'] });
    // Undo after deleting restores the variable with its value, in its place.
    await variables.undoVariables();
    expect(Object.entries(JSON.parse(onDisk()))).toEqual([
      ['wait_time', 0],
      ['score', 'high'],
      ['items', ['lamp']],
    ]);
    await variables.undoVariables(); // the list, which did not exist: gone again
    await variables.undoVariables(); // the edit: back to the number
    expect(JSON.parse(onDisk())).toEqual({ wait_time: 0, score: 5 });
    await variables.redoVariables();
    expect(project.variables).toEqual({ wait_time: 0, score: 'high' });
    expect(JSON.parse(onDisk())).toEqual(project.variables);
  });

  it('keeps a change without the write flag in memory until the next written one', async () => {
    const { project, variables } = await open();
    await variables.addVariable('draft', 1, false);
    expect(onDisk()).toBe('{"wait_time":0}');
    expect(project.variables).toMatchObject({ draft: 1 });
    await variables.addVariable('kept', true);
    expect(JSON.parse(onDisk())).toEqual({ wait_time: 0, draft: 1, kept: true });
  });

  it('records no step for removing a name that is not there, and keeps at most 100 steps', async () => {
    const { variables } = await open();
    await variables.removeVariable('nobody');
    expect(variables.canUndo).toBe(false);
    for (let i = 0; i < 105; i++) await variables.addVariable('n', i);
    for (let i = 0; i < 105; i++) await variables.undoVariables();
    expect(JSON.parse(onDisk())).toEqual({ wait_time: 0, n: 4 });
    expect(variables.canUndo).toBe(false);
  });

  it('starts over with the table of a project opened later', async () => {
    const { project, variables } = await open();
    await variables.addVariable('a', 1);
    writeFileSync(join(folder, 'variables.json'), '{"other":"x"}');
    const backend = new DesktopBackend(createFolderBridge(scope), new MemoryStorage());
    await backend.openProject(folder);
    await project.openProject(backend);
    expect(variables.canUndo).toBe(false);
    await variables.undoVariables();
    expect(onDisk()).toBe('{"other":"x"}');
  });
});
