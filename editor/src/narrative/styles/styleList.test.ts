import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createPinia, setActivePinia } from 'pinia';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { History } from '../../project/documents/history';
import { useProjectStore } from '../../project/projectStore';
import { DesktopBackend } from '../../project/storage/desktopBackend';
import { createFolderBridge, MemoryStorage } from '../../project/storage/testing/folderBridge';
import { createStyleHistory, MAX_STYLE_STEPS, withoutStyle, withStyle, type StyleList, type StyleRecord } from './styleList';

const style = (key: string, ...css: string[]): StyleRecord => ({ key, css });
const keys = (history: History<StyleList>) => history.doc.map((s) => `${s.key}:${s.css.join(';')}`);
const add = (history: History<StyleList>, record: StyleRecord) => history.dispatch({ doc: withStyle(history.doc, record) });
const remove = (history: History<StyleList>, key: string) => history.dispatch({ doc: withoutStyle(history.doc, key) });

describe('style history', () => {
  it('undoes and redoes replacements, additions and removals in place', () => {
    const history = createStyleHistory([style('base', 'color: #fff'), style('link', 'color: red'), style('em')]);
    add(history, style('link', 'color: blue'));
    add(history, style('shout', 'text-transform: uppercase'));
    remove(history, 'base');
    expect(keys(history)).toEqual(['link:color: blue', 'em:', 'shout:text-transform: uppercase']);

    history.undo();
    expect(keys(history)).toEqual(['base:color: #fff', 'link:color: blue', 'em:', 'shout:text-transform: uppercase']);
    history.undo();
    history.undo();
    expect(keys(history)).toEqual(['base:color: #fff', 'link:color: red', 'em:']);
    expect(history.undo()).toBeNull();

    history.redo();
    history.redo();
    expect(keys(history)).toEqual(['base:color: #fff', 'link:color: blue', 'em:', 'shout:text-transform: uppercase']);
    // A new change drops what could have been redone.
    add(history, style('em', 'font-style: italic'));
    expect(history.redo()).toBeNull();
    expect(remove(history, 'missing')).toBeNull();
  });

  it("keeps the last 100 steps and stores copies, not the caller's objects", () => {
    const history = createStyleHistory();
    const record = style('a', 'n: 0');
    for (let n = 1; n <= MAX_STYLE_STEPS + 5; n++) {
      record.css[0] = `n: ${n}`;
      add(history, record);
    }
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
    const writes = [
      store.addStyle(style('warn', 'color: orange')),
      store.addStyle(style('warn', 'color: red'), false),
      store.removeStyle('base'),
    ];
    expect(await Promise.all(writes)).toEqual([true, true, true]);
    expect(JSON.parse(onDisk())).toEqual([style('warn', 'color: red')]);
    expect(onDisk()).toContain('\n  {\n    "key": "warn"');
    await store.undoStyles();
    expect(JSON.parse(onDisk()).map((s: StyleRecord) => s.key)).toEqual(['base', 'warn']);
    await store.redoStyles();
    expect(store.styles).toEqual([style('warn', 'color: red')]);
  });

  it('refuses to open a project whose styles.json it cannot parse, and leaves the file as it was', async () => {
    writeFileSync(join(folder, 'styles.json'), '[{ "key": "base", ');
    await expect(openStore()).rejects.toThrow(/"styles.json" could not be read/);
    expect(onDisk()).toBe('[{ "key": "base", ');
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
