import { describe, expect, it } from 'vitest';
import { newClip, newTrack } from '../../animation/clips';
import { ROOT_ID, walkNodes, type SceneNode } from '../../document/nodeTypes';
import { makeNode } from '../../document/sceneDocument';
import { outlineOf, sceneFrom } from '../testing/sceneBuilder';
import {
  addNode,
  addableTypes,
  convertToScene,
  deleteNode,
  dropPosition,
  duplicateNode,
  insertNode,
  locate,
  moveNode,
  nodeForFile,
  nodeTypeForFile,
} from './sceneTree';

describe('adding and deleting', () => {
  it('steps each new node 20 px further per child the parent already had, with a unique name', () => {
    const root = sceneFrom([['box', ['a', 'b']]]);
    const box = locate(root, 'box')!.node;
    const first = addNode(root, box, 'text');
    const second = addNode(root, box, 'text');
    expect([first.x, first.y, second.x]).toEqual([80, 80, 100]);
    expect([first.name, second.name]).toEqual(['text', 'text 1']);
    expect(box.children.at(-1)).toBe(second);
  });

  it('removes a whole subtree, never the root', () => {
    const root = sceneFrom([['box', ['a']], 'b']);
    expect(deleteNode(root, ROOT_ID)).toBe(false);
    expect(deleteNode(root, 'box')).toBe(true);
    expect(outlineOf(root)).toEqual(['b']);
  });

  it('offers the 3D and Spine types only with their modules', () => {
    expect(addableTypes({})).not.toContain('scene3d');
    expect(addableTypes({})).not.toContain('spine');
    expect(addableTypes({ '3d': true, spine: true })).toEqual(expect.arrayContaining(['scene3d', 'spine', 'text']));
  });
});

describe('duplicating', () => {
  it('copies a subtree after the original with new ids, free names, +20/+20 and no reference', () => {
    const root = sceneFrom([['box', ['label']], 'after']);
    const box = locate(root, 'box')!.node;
    box.x = 5;
    box.props.referenceable = true;
    const copy = duplicateNode(root, 'box')!;
    expect(outlineOf(root).map((item) => (typeof item === 'string' ? item : item[0]))).toEqual(['box', copy.id, 'after']);
    expect([copy.name, copy.children[0]!.name]).toEqual(['box 1', 'label 1']);
    expect([copy.x, copy.y]).toEqual([25, 20]);
    expect(copy.id).toMatch(/^con-/);
    expect(copy.props.referenceable).toBe(false);
    // The original is untouched.
    expect([box.name, box.x, box.props.referenceable]).toEqual(['box', 5, true]);
  });

  it('re-points animator tracks to the copies, and tracks aimed outside at the animator itself', () => {
    const root = sceneFrom([['group', ['inner']], 'outside']);
    const animator = makeNode('animator', root);
    const clip = newClip('intro');
    clip.properties = [newTrack('opacity', 'inner'), newTrack('x', 'outside'), newTrack('y', null)];
    animator.props = { animatedProperties: { clips: [clip], defaultClipId: clip.id } };
    locate(root, 'group')!.node.children.push(animator);

    const copy = duplicateNode(root, 'group')!;
    const copied: Record<string, SceneNode> = {};
    walkNodes(copy, (node) => (copied[node.name] = node));
    const tracks = (copied[`${animator.name} 1`]!.props as typeof animator.props).animatedProperties!.clips[0]!.properties;
    expect(tracks.map((track) => track.targetNodeId)).toEqual([copied['inner 1']!.id, null, null]);
    // The original animator still drives the original nodes.
    expect(clip.properties.map((track) => track.targetNodeId)).toEqual(['inner', 'outside', null]);
  });
});

describe('tree drops', () => {
  it.each([
    [0, 'before'],
    [7, 'before'],
    [8, 'inside'],
    [20, 'inside'],
    [21, 'after'],
    [28, 'after'],
  ] as const)('a pointer %i px into a 28 px row drops %s', (offset, position) => {
    expect(dropPosition(offset, 28)).toBe(position);
  });

  it.each([
    ['c before a', 'c', 'a', 'before', ['c', 'a', ['box', ['b']]]],
    ['a after box', 'a', 'box', 'after', [['box', ['b']], 'a', 'c']],
    ['a inside box, as its first child', 'a', 'box', 'inside', [['box', ['a', 'b']], 'c']],
    ['c inside b, which holds none yet', 'c', 'b', 'inside', ['a', ['box', [['b', ['c']]]]]],
    ['b out of box, after c', 'b', 'c', 'after', ['a', 'box', 'c', 'b']],
    ['a onto the root row', 'a', ROOT_ID, 'inside', [['box', ['b']], 'c', 'a']],
  ] as const)('moves %s', (_, id, target, position, expected) => {
    const root = sceneFrom(['a', ['box', ['b']], 'c']);
    expect(moveNode(root, id, target, position)).not.toBeNull();
    expect(outlineOf(root)).toEqual(expected);
  });

  it.each([
    ['itself', 'box', 'box', 'inside'],
    ['its own child', 'box', 'b', 'after'],
    ['a deeper descendant', 'box', 'deep', 'inside'],
    ['the root', ROOT_ID, 'a', 'after'],
  ] as const)('refuses to drop a node on %s', (_, id, target, position) => {
    const root = sceneFrom(['a', ['box', [['b', ['deep']]]]]);
    const before = JSON.stringify(root);
    expect(moveNode(root, id, target, position)).toBeNull();
    expect(JSON.stringify(root)).toBe(before);
  });

  it('inserts a dropped image in front of a scene instance, never inside it', () => {
    const root = sceneFrom(['a']);
    const instance = makeNode('scene', root);
    root.children.push(instance);
    const image = nodeForFile(root, 'assets/images/bg.png', 'image', 0, 0);
    expect(insertNode(root, image, instance.id, 'inside')).toBe(root);
    expect(root.children.map((node) => node.id)).toEqual(['a', instance.id, image.id]);
  });
});

describe('dropped files', () => {
  it.each([
    ['assets/images/bg.PNG', {}, 'image'],
    ['assets/images/anim.gif', {}, 'image'],
    ['assets/scenes/Menu.oxsc', {}, 'scene'],
    ['assets/models/room.ox3d', {}, null],
    ['assets/models/room.ox3d', { '3d': true }, 'scene3d'],
    ['assets/spine/hero.skel', {}, null],
    ['assets/spine/hero.atlas', { spine: true }, 'spine'],
    ['assets/audio/theme.ogg', { spine: true, '3d': true }, null],
  ] as const)('%s with modules %o becomes %s', (path, modules, type) => {
    expect(nodeTypeForFile(path, modules)).toBe(type);
  });

  it('places the node at the rounded drop point with its file set', () => {
    const root = sceneFrom([]);
    const atlas = nodeForFile(root, 'spine/hero.atlas', 'spine', 10.6, 20.4);
    expect([atlas.x, atlas.y, atlas.props]).toMatchObject([11, 20, { spineAtlasPath: 'spine/hero.atlas', spineSkeletonPath: '' }]);
    expect(nodeForFile(root, 'scenes/a.oxsc', 'scene', 0, 0).props).toMatchObject({ scenePath: 'scenes/a.oxsc' });
  });
});

describe('convert to scene', () => {
  it('moves a copy of the node to 0, 0 in a new root and keeps the node’s identity on the instance', () => {
    const root = sceneFrom([['panel', ['label']]]);
    const panel = locate(root, 'panel')!.node;
    Object.assign(panel, { x: 30, y: 40, w: 300, h: 200, rotation: 15, opacity: 0.5, zIndex: 3, locked: true, visible: false });
    const { doc, instance } = convertToScene(panel, 'Panel', 'assets/scenes/Panel.oxsc');
    expect(doc.root).toMatchObject({ id: ROOT_ID, type: 'container', w: 300, h: 200, props: { overflow: 'visible' } });
    expect(doc.root.children[0]).toMatchObject({ id: 'panel', x: 0, y: 0, children: [{ id: 'label' }] });
    expect(instance).toMatchObject({
      type: 'scene',
      id: 'panel',
      name: 'panel',
      x: 30,
      y: 40,
      rotation: 15,
      opacity: 0.5,
      zIndex: 3,
      locked: true,
      visible: false,
      children: [],
      props: { scenePath: 'assets/scenes/Panel.oxsc', overflow: 'visible' },
    });
    expect(panel.x).toBe(30);
  });
});
