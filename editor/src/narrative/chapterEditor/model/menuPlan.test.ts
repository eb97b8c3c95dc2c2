import { describe, expect, it } from 'vitest';
import { chapterOf, node } from '../testing/chapters';
import { nodeMenuPlan } from './menuPlan';

const chapter = chapterOf([
  node('start', 0, 0, '<link gone>x</link>', { isStartNode: true }),
  node('a', 200, 0, '', { note: 'remember' }),
  node('b', 400, 0),
]);

const shown = (nodeId: string, selection: string[], playing: boolean) =>
  nodeMenuPlan(chapter, nodeId, selection, playing).map(
    (entry) => `${entry.dividerBefore ? '| ' : ''}${entry.labelKey}${entry.disabled ? ' (disabled)' : ''}`,
  );

describe('the node menu', () => {
  it.each([
    [
      'the start node, with a broken link',
      'start',
      ['start'],
      false,
      ['edit', 'rename', 'duplicate', 'addNote', '| fixBrokenLinks', 'testFromHere', '| delete (disabled)'],
    ],
    [
      'a node with a note, while playing',
      'a',
      ['a'],
      true,
      ['edit', 'rename', 'duplicate', 'editNote', 'removeNote', '| fixBrokenLinks (disabled)', 'jumpHere', 'setStart', '| delete'],
    ],
    [
      'one of several selected',
      'b',
      ['a', 'b'],
      false,
      ['edit', 'rename', 'duplicateNodes', 'addNote', '| fixBrokenLinks (disabled)', 'testFromHere', 'setStart', '| deleteNodes'],
    ],
    [
      'a selection holding the start node',
      'b',
      ['start', 'b'],
      false,
      [
        'edit',
        'rename',
        'duplicateNodes',
        'addNote',
        '| fixBrokenLinks (disabled)',
        'testFromHere',
        'setStart',
        '| deleteNodes (disabled)',
      ],
    ],
  ])('for %s', (_, nodeId, selection, playing, expected) => {
    expect(shown(nodeId, selection, playing)).toEqual(expected);
  });
});
