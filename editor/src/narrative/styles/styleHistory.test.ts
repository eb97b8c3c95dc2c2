import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createPinia, setActivePinia } from 'pinia';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useProjectStore } from '../../project/projectStore';
import { DesktopBackend } from '../../project/storage/desktopBackend';
import { createFolderBridge, MemoryStorage } from '../../project/storage/testing/folderBridge';
import { MAX_STYLE_STEPS, StyleHistory, type StyleRecord } from './styleHistory';

const style = (key: string, ...css: string[]): StyleRecord => ({ key, css });
const keys = (history: StyleHistory) => history.styles.map((s) => `${s.key}:${s.css.join(';')}`);

describe('StyleHistory', () => {
  it('undoes and redoes replacements, additions and removals in place', () => {
    const history = new StyleHistory([style('base', 'color: #fff'), style('link', 'color: red'), style('em')]);
    history.add(style('link', 'color: blue'));
    history.add(style('shout', 'text-transform: uppercase'));
    history.remove('base');
    expect(keys(history)).toEqual(['link:color: blue', 'em:', 'shout:text-transform: uppercase']);

    history.undo();
    expect(keys(history)).toEqual(['base:color: #fff', 'link:color: blue', 'em:', 'shout:text-transform: uppercase']);
    history.undo();
    history.undo();
    expect(keys(history)).toEqual(['base:color: #fff', 'link:color: red', 'em:']);
    expect(history.undo()).toBe(false);

    history.redo();
    history.redo();
    expect(keys(history)).toEqual(['base:color: #fff', 'link:color: blue', 'em:', 'shout:text-transform: uppercase']);
    // A new change drops what could have been redone.
    history.add(style('em', 'font-style: italic'));
    expect(history.redo()).toBe(false);
    expect(history.remove('missing')).toBe(false);
  });

  it('keeps the last 100 steps and stores copies, not the caller\'s objects', () => {
    const history = new StyleHistory();
    const record = style('a', 'n: 0');
    for (let n = 1; n <= MAX_STYLE_STEPS + 5; n++) history.add({ ...record, css: [`n: ${n}`] });
    record.css.push('mutated');
    let undone = 0;
    while (history.undo()) undone++;
    expect(undone).toBe(MAX_STYLE_STEPS);
    expect(keys(history)).toEqual(['a:n: 5']);
  });
});

describe('text styles in the project store', () => {
  let scope: string;
  let folder: string;
  beforeEach(() => {
    setActivePinia(createPinia());
    scope = mkdtempSync(join(tmpdir(), 'ostrel-styles-'));
    folder = join(scope, 'Game');
    mkdirSync(folder);
    writeFileSync(join(folder, 'project.json'), JSON.stringify({ name: 'Game', id: 'abcd1234' }));
    writeFileSync(join(folder, 'styles.json'), JSON.stringify([style('base', 'color: #ffffff')]));
  });
  afterEach(() => rmSync(scope, { recursive: true, force: true }));

  async function openStore() {
    const backend = new DesktopBackend(createFolderBridge(scope), new MemoryStorage());
    await backend.openProject(folder);
    const store = useProjectStore();
    await store.openProject(backend);
    return store;
  }
  const onDisk = () => readFileSync(join(folder, 'styles.json'), 'utf8');

  it('writes every change in order and applies undo and redo to the file', async () => {
    const store = await openStore();
    const writes = [store.addStyle(style('warn', 'color: orange')), store.addStyle(style('warn', 'color: red'), false), store.removeStyle('base')];
    expect(await Promise.all(writes)).toEqual([true, true, true]);
    expect(JSON.parse(onDisk())).toEqual([style('warn', 'color: red')]);
    expect(onDisk()).toContain('\n  {\n    "key": "warn"');
    await store.undoStyles();
    expect(JSON.parse(onDisk()).map((s: StyleRecord) => s.key)).toEqual(['base', 'warn']);
    await store.redoStyles();
    expect(store.styles).toEqual([style('warn', 'color: red')]);
  });

  it('reports a write that fails', async () => {
    const store = await openStore();
    rmSync(join(folder, 'styles.json'));
    mkdirSync(join(folder, 'styles.json'));
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(await store.addStyle(style('x'))).toBe(false);
    expect(error).toHaveBeenCalledWith('"styles.json" could not be written:', expect.anything());
    error.mockRestore();
  });
});
