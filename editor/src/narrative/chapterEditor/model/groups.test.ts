import { describe, expect, it } from 'vitest';
import { chapterOf, node } from '../testing/chapters';
import { createGroupFromBox, groupContaining, moveGroup, reconcileMembership, resizeGroup } from './groups';

// Cards are 150 × 60: a node at (0, 0) has its centre at (75, 30).
const fixture = () => chapterOf([node('in', 0, 0), node('edge', 100, 0), node('out', 400, 400)]);

describe('creating a group from a box', () => {
  it.each([
    // box, members (null: no group)
    [{ x: -10, y: -10, width: 200, height: 100 }, ['in', 'edge']],
    [{ x: -10, y: -10, width: 100, height: 100 }, ['in']],
    // drawn from the bottom-right corner
    [{ x: 190, y: 90, width: -200, height: -100 }, ['in', 'edge']],
    [{ x: 0, y: 0, width: 10, height: 100 }, null],
    [{ x: 0, y: 0, width: 100, height: 10 }, null],
    [{ x: 0, y: 0, width: 11, height: 11 }, []],
  ])('%j holds %j', (box, members) => {
    const chapter = fixture();
    const group = createGroupFromBox(chapter, box, 'Group Name', 'grp-1');
    expect(group?.nodeIds ?? null).toEqual(members);
    expect(chapter.groups).toHaveLength(members ? 1 : 0);
  });

  it('names new groups "grp-" and eight characters of a UUID', () => {
    expect(createGroupFromBox(fixture(), { x: 0, y: 0, width: 50, height: 50 }, 'Group Name')?.id).toMatch(/^grp-[0-9a-f-]{8}$/);
  });
});

describe('membership', () => {
  it('follows the card centre into the first group holding it, and out of every group', () => {
    const chapter = fixture();
    createGroupFromBox(chapter, { x: 0, y: 0, width: 300, height: 300 }, 'A', 'a');
    createGroupFromBox(chapter, { x: 350, y: 350, width: 300, height: 300 }, 'B', 'b');
    expect(chapter.groups.map((group) => group.nodeIds)).toEqual([['in', 'edge'], ['out']]);
    chapter.nodes[0]!.x = 500;
    chapter.nodes[0]!.y = 500;
    chapter.nodes[2]!.x = 900;
    reconcileMembership(chapter, ['in', 'out']);
    expect(chapter.groups.map((group) => group.nodeIds)).toEqual([['edge'], ['in']]);
    expect(groupContaining(chapter, { x: 75, y: 30 })?.id).toBe('a');
  });

  it('moves members with their group and keeps each side at 20 or more', () => {
    const chapter = fixture();
    createGroupFromBox(chapter, { x: -10, y: -10, width: 100, height: 100 }, 'A', 'a');
    moveGroup(chapter, 'a', 5, 7);
    expect(chapter.nodes.map((candidate) => [candidate.x, candidate.y])).toEqual([
      [5, 7],
      [100, 0],
      [400, 400],
    ]);
    resizeGroup(chapter, 'a', { x: 0, y: 0, width: 3, height: 50 });
    expect(chapter.groups[0]).toMatchObject({ x: 0, y: 0, width: 20, height: 50 });
  });
});
