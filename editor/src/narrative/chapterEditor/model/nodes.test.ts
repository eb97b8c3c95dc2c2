import { describe, expect, it } from 'vitest';
import { chapterOf, node } from '../testing/chapters';
import { addNode, connectNodes, deleteNodes, duplicateNodes, findNode, fixBrokenLinks, renameNode, setNote, setStartNode } from './nodes';

const ids = (chapter: { nodes: { id: string }[] }) => chapter.nodes.map((candidate) => candidate.id);

describe('adding and duplicating nodes', () => {
  it('names new nodes node, node_1, node_2 … and centres them on the point', () => {
    const chapter = chapterOf([node('start', 0, 0, '', { isStartNode: true })]);
    expect([addNode(chapter, { x: 100, y: 100 }), addNode(chapter, { x: 0, y: 0 }), addNode(chapter, { x: 0, y: 0 })]).toEqual([
      'node',
      'node_1',
      'node_2',
    ]);
    expect(findNode(chapter, 'node')).toMatchObject({ x: 25, y: 70, content: '', connections: [], brokenLinks: [] });
  });

  it('copies content 50 units away, without tags, note or start flag, and links the copies afresh', () => {
    const chapter = chapterOf([
      node('start', 10, 20, '<link b>B</link>', { isStartNode: true, tags: ['t'], note: 'n', colour: 'red' }),
      node('b'),
    ]);
    expect(duplicateNodes(chapter, ['start'])).toEqual(['start_1']);
    const copy = findNode(chapter, 'start_1')!;
    expect(copy).toEqual({ id: 'start_1', x: 60, y: 70, content: '<link b>B</link>', colour: 'red', connections: ['b'], brokenLinks: [] });
  });
});

describe('deleting nodes', () => {
  it('refuses a selection holding the start node and changes nothing', () => {
    const chapter = chapterOf([node('start', 0, 0, '', { isStartNode: true }), node('a')]);
    expect(deleteNodes(chapter, ['a', 'start'])).toBe(false);
    expect(ids(chapter)).toEqual(['start', 'a']);
  });

  it('turns references to deleted nodes into broken links, keeping the text', () => {
    const chapter = chapterOf([node('start', 0, 0, '<link a>A</link> <link b>B</link>', { isStartNode: true }), node('a'), node('b')]);
    expect(deleteNodes(chapter, ['a'])).toBe(true);
    expect(chapter.nodes[0]).toMatchObject({ connections: ['b'], brokenLinks: ['a'], content: '<link a>A</link> <link b>B</link>' });
  });
});

it('moves the start flag to one node, and a note is absent once emptied', () => {
  const chapter = chapterOf([node('start', 0, 0, '', { isStartNode: true }), node('a')]);
  setStartNode(chapter, 'a');
  expect(chapter.nodes.map((candidate) => candidate.isStartNode)).toEqual([undefined, true]);
  setNote(chapter, 'a', 'remember');
  setNote(chapter, 'a', '');
  expect('note' in findNode(chapter, 'a')!).toBe(false);
});

describe('Fix Broken Links', () => {
  it.each([
    // broken references, the created ids and their y (node at y = 100)
    [['x'], [['x', 100]]],
    [
      ['x', 'y', 'x'],
      [
        ['x', 10],
        ['y', 100],
      ],
    ],
    [
      ['a', 'b', 'c', 'd'],
      [
        ['a', -35],
        ['b', 55],
        ['c', 145],
        ['d', 235],
      ],
    ],
  ])('stacks %j to the right of the node', (broken, expected) => {
    const content = broken.map((id) => `<link ${id}>go</link>`).join('\n');
    const chapter = chapterOf([node('start', 40, 100, content, { isStartNode: true })]);
    expect(chapter.nodes[0]!.brokenLinks).toEqual(broken);
    const created = fixBrokenLinks(chapter, 'start');
    expect(created.map((id) => [id, findNode(chapter, id)!.y])).toEqual(expected);
    expect(created.every((id) => findNode(chapter, id)!.x === 240)).toBe(true);
    expect(chapter.nodes[0]).toMatchObject({ brokenLinks: [], connections: broken });
  });
});

describe('connecting by a drop', () => {
  it.each([
    ['a link', '<link b>B</link>', '<link b>B</link>'],
    ['an option with a text', '[LinkOption(b, Go)]', '[LinkOption(b, Go)]'],
    // The scan skips an option without a text, so the node is not yet a connection: a link is added.
    ['an option without a text', '[LinkOption(b)]', '[LinkOption(b)]\n<link b>B</link>'],
    ['nothing', '', '\n<link b>B</link>'],
  ])('onto a node reached by %s', (_, content, expected) => {
    const chapter = chapterOf([node('a', 0, 0, content), node('b')]);
    expect(connectNodes(chapter, 'a', { nodeId: 'b' }, 'link')).toBeNull();
    expect(chapter.nodes[0]!.content).toBe(expected);
  });

  it('onto empty canvas makes start_1 (or the next free number) there and links to it in the project form', () => {
    const chapter = chapterOf([node('start', 0, 0, '', { isStartNode: true }), node('start_1')]);
    expect(connectNodes(chapter, 'start', { at: { x: 300, y: 200 } }, 'option')).toBe('start_2');
    expect(findNode(chapter, 'start_2')).toMatchObject({ x: 300, y: 170 });
    expect(chapter.nodes[0]).toMatchObject({ content: '\n[LinkOption(start_2, Start 2)]', connections: ['start_2'] });
  });

  it('onto the source itself does nothing', () => {
    const chapter = chapterOf([node('a', 0, 0, 'text')]);
    expect(connectNodes(chapter, 'a', { nodeId: 'a' }, 'link')).toBeNull();
    expect(chapter.nodes[0]!.content).toBe('text');
  });
});

describe('renaming', () => {
  it.each([
    // old id, the text committed, the resulting id or refusal
    ['my-node', 'My Node', { id: 'my_node' }],
    ['a', 'Hall Way', { id: 'hall_way' }],
    ['a', '  A  ', { id: 'a' }],
    ['a', 'B', { refused: 'taken', id: 'b' }],
    ['a', '***', { refused: 'empty', id: '' }],
  ])('%s with "%s"', (oldId, text, expected) => {
    const chapter = chapterOf([node(oldId), node('b', 0, 0, `<link ${oldId}>go</link>`)]);
    expect(renameNode(chapter, oldId, text)).toEqual(expected);
    const id = 'refused' in expected ? oldId : expected.id;
    expect(chapter.nodes[1]!.content).toBe(`<link ${id}>go</link>`);
    expect(chapter.nodes[1]!.connections).toEqual([id]);
  });
});
