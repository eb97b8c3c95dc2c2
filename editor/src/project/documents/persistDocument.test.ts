import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { RegistryFiles } from '../registry/registryFiles';
import { DesktopBackend } from '../storage/desktopBackend';
import { createFolderBridge, MemoryStorage } from '../storage/testing/folderBridge';
import { WriteQueue } from '../writeQueue';
import { History } from './history';
import { jsonFormat, loadDocument, type DocumentSource } from './loadDocument';
import { persistDocument, UnreadableDocumentError } from './persistDocument';

type List = readonly string[];
const listFormat = jsonFormat<List>(
  (value) => {
    if (!Array.isArray(value)) throw new Error('not a list');
    return value as List;
  },
  () => [],
);

describe('documents on disk', () => {
  let scope: string;
  let folder: string;
  beforeEach(() => {
    scope = mkdtempSync(join(tmpdir(), 'ostrel-documents-'));
    folder = join(scope, 'Game');
    mkdirSync(folder);
    writeFileSync(join(folder, 'project.json'), '{}');
  });
  afterEach(() => rmSync(scope, { recursive: true, force: true }));

  const file = () => join(folder, 'list.json');
  const onDisk = () => {
    try {
      return statSync(file()).isDirectory() ? { folder: readdirSync(file()) } : readFileSync(file(), 'utf8');
    } catch {
      return null;
    }
  };

  it.each<[string, (() => void) | null, DocumentSource, List]>([
    ['missing', null, 'missing', []],
    ['a list', () => writeFileSync(file(), '["a"]'), 'file', ['a']],
    ['not JSON', () => writeFileSync(file(), '["a", '), 'unreadable', []],
    ['JSON of another shape', () => writeFileSync(file(), '{"a": 1}'), 'unreadable', []],
    ['a folder, which cannot be read as a file', () => mkdirSync(file()), 'unreadable', []],
  ])('loads a document that is %s, and writes it after a change only if it was read or missing', async (_what, make, source, doc) => {
    make?.();
    const before = onDisk();
    const backend = new DesktopBackend(createFolderBridge(scope), new MemoryStorage());
    await backend.openProject(folder);
    const queue = new WriteQueue();
    const writer = new RegistryFiles(backend, null, queue, () => {});

    const loaded = await loadDocument(backend, ['list.json'], listFormat);
    expect([loaded.source, loaded.doc, loaded.error instanceof Error]).toEqual([source, doc, source === 'unreadable']);
    const history = new History<List>([]);
    const persisted = persistDocument(history, { path: ['list.json'], writer });
    history.dispatch({ origin: 'load', doc: loaded.doc, source: loaded.source });
    await queue.idle();
    expect(onDisk()).toEqual(before);

    const changes = [history.dispatch({ doc: [...history.doc, 'b'] })!, history.undo()!, history.redo()!];
    const outcomes = await Promise.allSettled(changes.map((change) => persisted.written(change)));
    if (source === 'unreadable') {
      expect(outcomes.map((outcome) => outcome.status === 'rejected' && outcome.reason instanceof UnreadableDocumentError)).toEqual([
        true,
        true,
        true,
      ]);
      expect(onDisk()).toEqual(before);
      expect(persisted.source).toBe('unreadable');
    } else {
      expect(outcomes.map((outcome) => outcome.status)).toEqual(['fulfilled', 'fulfilled', 'fulfilled']);
      expect(JSON.parse(onDisk() as string)).toEqual([...doc, 'b']);
      expect(persisted.source).toBe('file');
    }
  });
});
