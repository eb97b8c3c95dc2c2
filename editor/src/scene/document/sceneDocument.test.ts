import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createPinia, setActivePinia } from 'pinia';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { UnreadableDocumentError } from '../../project/documents/persistDocument';
import { useProjectStore } from '../../project/projectStore';
import { DesktopBackend } from '../../project/storage/desktopBackend';
import { createFolderBridge, MemoryStorage } from '../../project/storage/testing/folderBridge';
import type { SceneNode, SceneNodeOf } from './nodeTypes';
import {
  checkSceneScript,
  lengthIn,
  lengthInPx,
  loadSceneText,
  makeNode,
  normaliseSceneDocument,
  serialiseScene,
  setReferenceId,
  uniqueName,
} from './sceneDocument';
import { createSceneFile, instancingRefusal, loadScene, saveScene, validateAllScenes } from './sceneFiles';

const node = (fields: Partial<Omit<SceneNode, 'type' | 'props'>> & { type?: string; props?: Record<string, unknown> }) =>
  ({ name: 'n', id: 'x', type: 'container', x: 0, y: 0, w: 10, h: 10, props: {}, children: [], ...fields }) as SceneNode;

describe('scene documents', () => {
  it('makes nodes with generated ids, type sizes and the first free name', () => {
    const root = node({ id: '__root__', children: [node({ name: 'text' }), node({ name: 'text 1' })] });
    const text = makeNode('text', root);
    expect(text).toMatchObject({
      name: 'text 2',
      type: 'text',
      w: 320,
      h: 80,
      x: 40,
      y: 40,
      originX: 50,
      props: { content: 'New text node' },
    });
    expect(text.id).toMatch(/^tex-[0-9a-f]{8}-[0-9a-f]{4}$/);
    expect(uniqueName('Button Text', node({ children: [node({ name: 'Button Text' })] }))).toBe('Button Text 1');
    expect(() => makeNode('hologram', null)).toThrow();
  });

  it("reads older documents into today's form", () => {
    const warn = vi.fn();
    const doc = normaliseSceneDocument(
      {
        name: 'Old',
        root: {
          props: { animations: [{ key: 'spin', animation: 'A' }] },
          children: [
            node({
              id: 'nin-1',
              type: 'nineslice',
              props: {
                src: 'a.png',
                animations: [
                  { key: 'spin', animation: 'A' },
                  { key: 'pop', animation: 'P' },
                ],
              },
            }),
            node({ id: 'con-1', children: [node({ id: 'tex-1', props: { animations: [{ key: 'pop', animation: 'other' }] } })] }),
            node({ id: 'ani-1', type: 'animator', props: { animatedProperties: { properties: [], autoplay: true } } }),
          ],
        },
      },
      warn,
    );
    const [image, container, animator] = doc.root.children as [SceneNode, SceneNode, SceneNodeOf<'animator'>];
    expect(doc.root).toMatchObject({ id: '__root__', name: 'Scene', visible: true, opacity: 1 });
    expect(image).toMatchObject({
      type: 'image',
      scaleX: 1,
      skewY: 0,
      originY: 50,
      props: { nineslice: true, objectFit: 'contain', alt: '', flipH: false, src: 'a.png' },
    });
    expect(doc.root.props.animations).toEqual([
      { key: 'spin', animation: 'A' },
      { key: 'pop', animation: 'P' },
    ]);
    expect(warn).toHaveBeenCalledExactlyOnceWith(
      'Duplicate animation key "pop" on node "tex-1" dropped in favor of an earlier definition.',
    );
    expect(container.children[0]!.props.animations).toEqual([]);
    expect(animator.props.animatedProperties?.clips[0]?.name).toBe('Animation');
  });

  it.each([
    [50, '%', 400, 200],
    [50, undefined, 400, 50],
    [25, '%', 0, 0],
  ])('resolves %f %s in a %f px parent to %f px, and back', (value, unit, parent, px) => {
    expect(lengthInPx(value, unit, parent)).toBe(px);
    if (parent) expect(lengthIn(px, unit, parent)).toBe(value);
  });

  it('sets readable ids, refusing one that is taken', () => {
    const title = node({ id: 'tex-1' });
    const other = node({ id: 'main_title' });
    const root = node({ id: '__root__', children: [title, other] });
    expect(setReferenceId(root, title, 'Main Title')).toEqual({
      title: 'Cannot Set Reference',
      message: 'Another node already uses the ID "main_title".',
    });
    expect(title.id).toBe('tex-1');
    expect(setReferenceId(root, title, ' ?? ')).toBeNull();
    expect(setReferenceId(root, title, 'Hero Name!')).toBeNull();
    expect([title.id, title.props.referenceable]).toEqual(['hero_name', true]);
  });

  it('keeps props and node types it does not know through load and save', () => {
    const stored = {
      version: 1,
      name: 'S',
      description: '',
      refImage: { path: '' },
      root: {
        ...node({ id: '__root__', props: { bgColor: '#000', futureRootProp: [1] } }),
        children: [
          node({ id: 'tex-1', type: 'text', props: { content: 'Hi', glow: { radius: 3 } } }),
          node({ id: 'hol-1', type: 'hologram', props: { beam: 2 } }),
        ],
      },
    };
    const again = JSON.parse(serialiseScene(loadSceneText(JSON.stringify(stored))));
    expect(again.root.props.futureRootProp).toEqual([1]);
    expect(again.root.children.map((child: SceneNode) => [child.type, child.props])).toEqual([
      ['text', { content: 'Hi', glow: { radius: 3 } }],
      ['hologram', { beam: 2 }],
    ]);
  });

  it('gives the empty scene for text that is not a document', () => {
    expect(normaliseSceneDocument('nope').root).toMatchObject({ id: '__root__', name: 'Scene', children: [] });
  });

  it.each([
    ['', null],
    ['onEnter() { this.x = 1; },\nclicks: 0', null],
    ['onEnter() { this.x = ; }', 'Unexpected token (line 1, column 22)'],
    // Positions are the script's own, not those of the wrapped text.
    ['onEnter() {},\n\nonExit() { ) }', 'Unexpected token (line 3, column 12)'],
    ['onEnter() {', 'Unexpected token (at the end of the script)'],
    // The script is the body of an object literal: statements are not members.
    ['let x = 1;', 'Unexpected token (line 1, column 5)'],
    ['this.x = 1', "Unexpected keyword 'this' (line 1, column 1)"],
  ])('checks the script %j', (script, expected) => expect(checkSceneScript(script)).toEqual(expected));
});

describe('scene files through the project store', () => {
  let scope: string;
  let folder: string;
  beforeEach(() => {
    setActivePinia(createPinia());
    scope = mkdtempSync(join(tmpdir(), 'ostrel-scene-'));
    folder = join(scope, 'Game');
    mkdirSync(join(folder, 'assets', 'scenes'), { recursive: true });
    writeFileSync(
      join(folder, 'project.json'),
      JSON.stringify({ name: 'Game', id: 'abcd1234', 'display.width': 1920, 'display.height': 1080 }),
    );
  });
  afterEach(() => rmSync(scope, { recursive: true, force: true }));

  async function openStore() {
    const backend = new DesktopBackend(createFolderBridge(scope), new MemoryStorage());
    await backend.openProject(folder);
    const store = useProjectStore();
    await store.openProject(backend);
    return store;
  }
  const onDisk = (name: string) => readFileSync(join(folder, 'assets', 'scenes', name), 'utf8');

  it('creates, loads and saves scenes, keeping the sub-scene flag in the registry', async () => {
    writeFileSync(
      join(folder, 'assets', 'scenes', 'Panel.oxsc'),
      JSON.stringify({
        root: {
          id: '__root__',
          w: 800,
          h: 600,
          props: { subScene: true },
          children: [node({ x: 10, y: 5, w: 90.2, h: 40 }), node({ type: 'marker', x: 500, y: 500 })],
        },
      }),
    );
    const store = await openStore();
    const path = ['assets', 'scenes', 'Main Menu.oxsc'];
    await createSceneFile(store, path);
    expect(JSON.parse(onDisk('Main Menu.oxsc'))).toMatchObject({
      version: 1,
      name: 'Main Menu',
      root: { name: 'Main Menu', w: 1920, h: 1080, props: { bgColor: 'rgba(1, 1, 1, 0)' } },
    });
    expect(onDisk('Main Menu.oxsc')).toContain('\n  "name": "Main Menu"');

    const loaded = await loadScene(store, path);
    expect(loaded.source).toBe('file');
    const doc = loaded.doc;
    doc.root.children.push(node({ id: 'sce-1', type: 'scene', props: { scenePath: 'assets/scenes/Panel.oxsc' } }));
    doc.root.w = 800;
    doc.root.props.subScene = true;
    await store.rebuildFileMetas();
    await saveScene(store, path, loaded);
    expect(store.getFileMeta('assets/scenes/Main Menu.oxsc')?.props.subScene).toBe(true);
    expect(JSON.parse(readFileSync(join(folder, 'file-metas.json'), 'utf8'))).toBeTruthy();

    // The instance is refitted to the panel's visible content on load; the root follows the display.
    const again = await loadScene(store, path);
    expect(again.doc.root.w).toBe(1920);
    expect(again.doc.root.children[0]).toMatchObject({ w: 101, h: 45, wUnit: 'px', hUnit: 'px' });

    again.doc.root.props.subScene = false;
    await saveScene(store, path, again);
    expect(store.getFileMeta('assets/scenes/Main Menu.oxsc')?.props.subScene).toBeUndefined();
  });

  it.each([
    ['is not JSON', (file: string) => writeFileSync(file, '{ "root": { "children": [')],
    ['cannot be read', (file: string) => mkdirSync(file)],
  ])('never writes over a scene file that %s', async (_what, make) => {
    const file = join(folder, 'assets', 'scenes', 'Broken.oxsc');
    make(file);
    const onDiskNow = () => (statSync(file).isDirectory() ? readdirSync(file) : readFileSync(file, 'utf8'));
    const before = onDiskNow();
    const store = await openStore();
    const path = ['assets', 'scenes', 'Broken.oxsc'];
    const loaded = await loadScene(store, path);
    expect(loaded.source).toBe('unreadable');
    expect(loaded.doc.root.children).toEqual([]);
    await expect(saveScene(store, path, loaded)).rejects.toThrow(UnreadableDocumentError);
    expect(onDiskNow()).toEqual(before);
  });

  const writeScene = (name: string, root: object) =>
    writeFileSync(join(folder, 'assets', 'scenes', name), JSON.stringify({ name: name.replace('.oxsc', ''), root }));
  const instanceOf = (name: string) => node({ type: 'scene', props: { scenePath: `assets/scenes/${name}` } });

  it('validates the scripts of scenes that are not sub-scenes, shared scripts included, and the script keys of all', async () => {
    writeScene('Good.oxsc', { props: { script: 'onEnter() {},' } });
    const reached = (id: string, name: string) => node({ id, name, props: { referenceable: true } });
    writeScene('Twins.oxsc', { props: { subScene: true }, children: [reached('a-b', 'Left'), reached('a_b', 'Right')] });
    writeScene('Bad.oxsc', { props: { script: 'onEnter() {' } });
    writeScene('Sub.oxsc', { props: { subScene: true, script: 'broken(' } });
    writeScene('Shared.oxsc', { props: { scriptRef: 'assets/scripts/gone.oxss' } });
    const store = await openStore();
    const result = await validateAllScenes(store);
    expect(result.ok).toBe(false);
    const errors = result.ok ? [] : result.errors;
    expect(errors.map((e) => [e.sceneName, e.message.split(' (')[0]]).sort()).toEqual([
      ['Bad', 'Unexpected token'],
      ['Shared', 'Shared script "assets/scripts/gone.oxss" not found'],
      ['Twins', 'nodes "Left" and "Right" both become this.dom.a_b in the scene script; the second would never mount'],
    ]);
    expect(errors.find((e) => e.sceneName === 'Twins')).toMatchObject({
      messageKey: 'preview.scriptKeyClash',
      params: { first: 'Left', second: 'Right', key: 'a_b' },
    });
  });

  it('refuses instancing that would make a scene hold itself', async () => {
    // A holds B, B holds C three levels down the chain to Host; D holds E twice.
    writeScene('A.oxsc', { children: [instanceOf('B.oxsc')] });
    writeScene('B.oxsc', { children: [instanceOf('C.oxsc')] });
    writeScene('C.oxsc', { children: [instanceOf('Host.oxsc')] });
    writeScene('D.oxsc', { children: [instanceOf('E.oxsc'), instanceOf('E.oxsc')] });
    writeScene('E.oxsc', { children: [] });
    writeScene('Host.oxsc', { children: [] });
    const store = await openStore();
    const p = (name: string) => `assets/scenes/${name}.oxsc`;
    expect(await instancingRefusal(store, p('Host'), p('Host'))).toBe("A scene can't be instanced inside itself.");
    expect(await instancingRefusal(store, p('A'), p('Host'))).toBe(
      "That scene contains (directly or indirectly) this scene, so it can't be instanced here.",
    );
    expect(await instancingRefusal(store, p('D'), p('Host'))).toBeNull();
    expect(await instancingRefusal(store, p('Missing'), p('Host'))).toBeNull();
  });
});
