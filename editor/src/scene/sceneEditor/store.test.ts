// @vitest-environment happy-dom
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createPinia, setActivePinia } from 'pinia';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createApp, nextTick } from 'vue';
import { useProjectStore } from '../../project/projectStore';
import { createPersistPlugin, persistInterval } from '../../project/settings/persistedState';
import { DesktopBackend } from '../../project/storage/desktopBackend';
import { createFolderBridge, MemoryStorage } from '../../project/storage/testing/folderBridge';
import { ROOT_ID } from '../document/nodeTypes';
import { makeNode, newSceneDocument, serialiseScene } from '../document/sceneDocument';
import { sharedScriptTemplate } from '../../project/skeletons';
import { useSceneEditStore, type SceneEditorDialogs } from './store';

let scope: string;
let folder: string;
const scenes = () => join(folder, 'assets', 'scenes');
const menuPath = ['assets', 'scenes', 'Menu.oxsc'];

function sceneText(name: string, build: (doc: ReturnType<typeof newSceneDocument>) => void = () => undefined) {
  const doc = newSceneDocument(name);
  build(doc);
  return serialiseScene(doc);
}

beforeEach(() => {
  setActivePinia(createPinia());
  scope = mkdtempSync(join(tmpdir(), 'ostrel-scene-'));
  folder = join(scope, 'Game');
  mkdirSync(scenes(), { recursive: true });
  writeFileSync(join(folder, 'project.json'), JSON.stringify({ name: 'Game', id: 'f00d' }));
  writeFileSync(
    join(scenes(), 'Menu.oxsc'),
    sceneText('Menu', (doc) => doc.root.children.push({ ...makeNode('text', doc.root), id: 'title', name: 'Title' })),
  );
  // Holds an instance of Menu: instancing it inside Menu would make a cycle.
  writeFileSync(
    join(scenes(), 'Holder.oxsc'),
    sceneText('Holder', (doc) => {
      const instance = makeNode('scene', doc.root, 0, 0);
      instance.props = { ...instance.props, scenePath: menuPath.join('/') };
      doc.root.children.push(instance);
    }),
  );
  writeFileSync(join(scenes(), 'Broken.oxsc'), '{ "root": ');
});
afterEach(() => rmSync(scope, { recursive: true, force: true }));

/** Answers every question as told and records what was asked. */
function answering(confirm = true, name: string | null = 'Panel') {
  const asked: string[] = [];
  const dialogs: SceneEditorDialogs = {
    confirm: async (title) => (asked.push(title), confirm),
    error: async (title, message) => void asked.push(`${title}: ${message}`),
    promptName: async (title) => (asked.push(title), name),
  };
  return { dialogs, asked };
}

async function openEditor(storage?: Storage) {
  if (storage) {
    const pinia = createPinia().use(createPersistPlugin(storage));
    createApp({}).use(pinia);
    setActivePinia(pinia);
  }
  const backend = new DesktopBackend(createFolderBridge(scope), new MemoryStorage());
  await backend.openProject(folder);
  await useProjectStore().openProject(backend);
  return useSceneEditStore();
}

const readScene = (name: string) => JSON.parse(readFileSync(join(scenes(), name), 'utf8'));

describe('scene editing state on a real folder', () => {
  it('loads a scene clean, resumes the same one with its edits, and asks before switching away', async () => {
    const store = await openEditor();
    const { dialogs, asked } = answering(false);
    expect(await store.open(menuPath, dialogs)).toBe(true);
    expect([store.isDirty, store.selectedId, store.sceneRoot.children.map((node) => node.name)]).toEqual([false, ROOT_ID, ['Title']]);

    store.add(ROOT_ID, 'image');
    expect(store.isDirty).toBe(true);
    expect(store.selectedNode?.type).toBe('image');
    // Opening the same file again (the window reopened) keeps the unsaved node and the flag.
    expect(await store.open(menuPath, dialogs)).toBe(true);
    expect([store.isDirty, store.sceneRoot.children.length]).toEqual([true, 2]);

    // Switching while dirty asks; declining keeps everything.
    expect(await store.open(['assets', 'scenes', 'Holder.oxsc'], dialogs)).toBe(false);
    expect(asked).toEqual(['sceneEditor.switchTitle']);
    expect([store.editingScenePath, store.sceneRoot.children.length]).toEqual([menuPath, 2]);
    expect(await store.open(['assets', 'scenes', 'Holder.oxsc'], answering(true).dialogs)).toBe(true);
    expect([store.isDirty, store.sceneRoot.children[0]?.type]).toEqual([false, 'scene']);
  });

  it('asks before closing with unsaved edits; discarding them makes the next open read the file', async () => {
    const store = await openEditor();
    await store.open(menuPath, answering().dialogs);
    expect(await store.confirmClose(answering(false).dialogs)).toBe(true);
    store.remove('title');
    const kept = answering(false);
    expect(await store.confirmClose(kept.dialogs)).toBe(false);
    expect([kept.asked, store.isDirty]).toEqual([['sceneEditor.closeTitle'], true]);
    expect(await store.confirmClose(answering(true).dialogs)).toBe(true);
    await store.open(menuPath, answering().dialogs);
    expect([store.isDirty, store.sceneRoot.children.map((node) => node.id)]).toEqual([false, ['title']]);
  });

  it('saves and clears the flag; a failed write keeps the flag and the edits', async () => {
    const store = await openEditor();
    await store.open(menuPath, answering().dialogs);
    store.duplicate('title');
    await store.save();
    expect(store.isDirty).toBe(false);
    expect(readScene('Menu.oxsc').root.children.map((node: { name: string }) => node.name)).toEqual(['Title', 'Title 1']);

    store.remove('title');
    // The scenes folder becomes a file: every write into it fails, whoever runs the test.
    rmSync(scenes(), { recursive: true });
    writeFileSync(scenes(), 'not a folder');
    await expect(store.save()).rejects.toThrow();
    expect([store.isDirty, store.saving, store.sceneRoot.children.length]).toEqual([true, false, 1]);
  });

  it('shows an unreadable scene empty, says so, and never writes it over the file', async () => {
    const store = await openEditor();
    const { dialogs, asked } = answering();
    await store.open(['assets', 'scenes', 'Broken.oxsc'], dialogs);
    expect(asked).toEqual(['sceneEditor.unreadableTitle: sceneEditor.unreadableMessage']);
    expect([store.isUnreadable, store.sceneRoot.children]).toEqual([true, []]);
    store.add(ROOT_ID, 'text');
    await expect(store.save()).rejects.toThrow();
    expect(readFileSync(join(scenes(), 'Broken.oxsc'), 'utf8')).toBe('{ "root": ');
    expect(store.isDirty).toBe(true);
  });

  it('refuses scene drops that make a cycle and adds the others fitted to their content', async () => {
    const store = await openEditor();
    const { dialogs, asked } = answering();
    await store.open(menuPath, dialogs);
    expect(await store.dropFile(menuPath.join('/'), { x: 10, y: 10 }, dialogs)).toBe(false);
    expect(await store.dropFile('assets/scenes/Holder.oxsc', { targetId: 'title', position: 'before' }, dialogs)).toBe(false);
    expect(asked).toEqual(['sceneEditor.cannotAddScene: sceneEditor.refusedSelf', 'sceneEditor.cannotAddScene: sceneEditor.refusedCycle']);
    expect(store.isDirty).toBe(false);

    await store.open(['assets', 'scenes', 'Holder.oxsc'], dialogs);
    writeFileSync(
      join(scenes(), 'Small.oxsc'),
      sceneText('Small', (doc) => doc.root.children.push(makeNode('container', doc.root, 10, 20))),
    );
    expect(await store.dropFile('assets/scenes/Small.oxsc', { x: 5.4, y: 6.6 }, dialogs)).toBe(true);
    // A new container is 400 × 300; at 10, 20 the content reaches 410 × 320.
    expect(store.selectedNode).toMatchObject({ type: 'scene', x: 5, y: 7, w: 410, h: 320 });
  });

  it('converts a node into a registered scene file beside this one and instances it in place', async () => {
    const store = await openEditor();
    const project = useProjectStore();
    await store.open(menuPath, answering().dialogs);
    store.add(ROOT_ID, 'container');
    const container = store.selectedNode!;
    store.add(container.id, 'text');
    expect(await store.convert(container.id, answering(true, 'Panel').dialogs)).toBe(true);
    const written = readScene('Panel.oxsc');
    expect(written.root.children[0]).toMatchObject({ id: container.id, x: 0, y: 0, children: [{ type: 'text' }] });
    expect(project.getFileMeta('assets/scenes/Panel.oxsc')?.type).toBe('scene');
    expect(store.sceneRoot.children.map((node) => node.type)).toEqual(['text', 'scene']);
    expect(store.selectedNode).toMatchObject({ id: container.id, type: 'scene', props: { scenePath: 'assets/scenes/Panel.oxsc' } });

    // The same name again: the file exists, nothing is replaced.
    const { dialogs, asked } = answering(true, 'Panel');
    expect(await store.convert('title', dialogs)).toBe(false);
    expect(asked[1]).toBe('sceneEditor.convertFailedTitle: sceneEditor.convertFailed');
    expect(store.sceneRoot.children[0]?.type).toBe('text');
  });

  it('appends a handler stub to the script and shows the script', async () => {
    const store = await openEditor();
    await store.open(menuPath, answering().dialogs);
    await store.appendToScript('onTap(e) {\n\n},');
    expect([store.scriptText.endsWith('onTap(e) {\n\n},\n'), store.isDirty, store.showScript]).toEqual([true, true, true]);
    await store.save();
    expect(readScene('Menu.oxsc').root.props.script).toBe(store.scriptText);
  });

  it('undoes and redoes edits after the snapshot delay, keeping the selection on a node that exists', async () => {
    const store = await openEditor();
    await store.open(menuPath, answering().dialogs);
    store.edit('title', (node) => (node.x = 300));
    store.edit('title', (node) => (node.x = 310));
    store.add(ROOT_ID, 'image');
    store.undo();
    expect(store.sceneRoot.children.map((node) => [node.name, node.x])).toEqual([['Title', 40]]);
    expect(store.selectedId).toBe(ROOT_ID);
    store.redo();
    expect(store.sceneRoot.children.map((node) => node.x)).toEqual([310, 60]);
  });

  it('keeps the open scene, its edits and the dirty flag in local storage, and resumes them after a restart', async () => {
    const storage = new MemoryStorage();
    const store = await openEditor(storage);
    await store.open(menuPath, answering().dialogs);
    const persisted = () => new Promise((resolve) => setTimeout(resolve, persistInterval + 50));
    store.add(ROOT_ID, 'text');
    const added = store.selectedId;
    await persisted();
    // An edit in place, as a drag makes it, changes no field the store holds at its top.
    store.edit(added, (node) => (node.x = 123));
    await persisted();
    const stored = JSON.parse(storage.getItem('sceneEdit')!);
    expect(Object.keys(stored).sort()).toEqual(
      [
        'documentSource',
        'editingScenePath',
        'fileMeta',
        'isDirty',
        'scriptEditorPosition',
        'scriptGraphView',
        'sceneRoot',
        'selectedId',
        'sharedScriptDraft',
        'showScript',
        'showScriptGraph',
      ].sort(),
    );

    // A new page: the store comes back from storage and the same file resumes, not reloads.
    const again = await openEditor(storage);
    await again.open(menuPath, answering().dialogs);
    expect([again.isDirty, again.selectedId, again.selectedNode?.x]).toEqual([true, added, 123]);
    expect(readScene('Menu.oxsc').root.children).toHaveLength(1);
  });
});

describe('the inspector’s id and script actions', () => {
  it('sets a normalised reference id that the selection follows, refuses a clash, and regenerates', async () => {
    const store = await openEditor();
    await store.open(menuPath, answering().dialogs);
    store.add(ROOT_ID, 'image');
    const imageId = store.selectedId;
    expect(store.setReference(imageId, 'title')).toBe('title');
    expect(store.selectedId).toBe(imageId);

    expect(store.setReference(imageId, 'Hero Image')).toBeNull();
    expect([store.selectedId, store.selectedNode?.props.referenceable]).toEqual(['hero_image', true]);
    expect(store.isDirty).toBe(true);

    store.regenerateId('hero_image');
    expect(store.selectedId).not.toBe('hero_image');
    expect(store.selectedNode?.props.referenceable).toBeUndefined();
  });

  it('moves the scene script into a shared script file beside the scene', async () => {
    const store = await openEditor();
    await store.open(menuPath, answering().dialogs);
    store.sceneRoot.props.script = 'start() {},';
    expect(await store.convertToSharedScript('Menu Script')).toBe('assets/scenes/Menu Script.oxss');
    expect(readFileSync(join(scenes(), 'Menu Script.oxss'), 'utf8')).toBe('start() {},');
    await store.save();
    expect(readScene('Menu.oxsc').root.props).toMatchObject({ scriptRef: 'assets/scenes/Menu Script.oxss' });
    expect(readScene('Menu.oxsc').root.props.script).toBeUndefined();
  });
});

describe('the scene script in the editing state', () => {
  const shared = () => join(scenes(), 'menu.oxss');
  const pointAt = (store: ReturnType<typeof useSceneEditStore>, path: string) => (store.sceneRoot.props.scriptRef = path);

  it('shows the template for a scene without a script and keeps the script absent until it is edited', async () => {
    const store = await openEditor();
    await store.open(menuPath, answering().dialogs);
    expect(store.scriptText).toBe(sharedScriptTemplate);
    store.setScript(sharedScriptTemplate);
    expect(store.isDirty).toBe(false);
    store.setScript('onStart(){ log(1) },');
    expect([store.isDirty, store.scriptText]).toEqual([true, 'onStart(){ log(1) },']);
    await store.save();
    expect(readScene('Menu.oxsc').root.props.script).toBe('onStart(){ log(1) },');
  });

  it('reads a shared script into a draft, writes it only on save, and drops it when the reference changes', async () => {
    writeFileSync(shared(), 'a: 1,');
    writeFileSync(join(scenes(), 'other.oxss'), 'b: 2,');
    const store = await openEditor();
    await store.open(menuPath, answering().dialogs);
    pointAt(store, 'assets/scenes/menu.oxss');
    await store.openScript();
    expect([store.sharedScriptDraft, store.scriptText, store.sharedScriptUnreadable]).toEqual(['a: 1,', 'a: 1,', false]);

    store.setScript('a: 2,');
    expect([store.isDirty, readFileSync(shared(), 'utf8')]).toEqual([true, 'a: 1,']);
    // Reopening the editor keeps the draft rather than reading the file again.
    await store.openScript();
    expect(store.scriptText).toBe('a: 2,');
    await store.save();
    expect([readFileSync(shared(), 'utf8'), store.isDirty]).toEqual(['a: 2,', false]);

    await store.openScript();
    store.setScript('a: 3,');
    pointAt(store, 'assets/scenes/other.oxss');
    await nextTick();
    expect(store.sharedScriptDraft).toBeNull();
    await store.openScript();
    expect(store.scriptText).toBe('b: 2,');
    await store.save();
    expect([readFileSync(shared(), 'utf8'), readFileSync(join(scenes(), 'other.oxss'), 'utf8')]).toEqual(['a: 2,', 'b: 2,']);
    // The scene's own script was never touched by the shared one.
    expect(readScene('Menu.oxsc').root.props.script).toBeUndefined();
  });

  it('opens an unreadable shared script empty with a notice and never creates the file unasked', async () => {
    const store = await openEditor();
    await store.open(menuPath, answering().dialogs);
    pointAt(store, 'assets/scenes/missing.oxss');
    await store.openScript();
    expect([store.scriptText, store.sharedScriptUnreadable]).toEqual(['', true]);
    expect(() => readFileSync(join(scenes(), 'missing.oxss'))).toThrow();
    // Saving the scene leaves it alone (the file may only have failed to read); typing into it is asking.
    await store.save();
    expect(() => readFileSync(join(scenes(), 'missing.oxss'))).toThrow();
    store.setScript('start() {},');
    await store.save();
    expect(readFileSync(join(scenes(), 'missing.oxss'), 'utf8')).toBe('start() {},');
  });
});
