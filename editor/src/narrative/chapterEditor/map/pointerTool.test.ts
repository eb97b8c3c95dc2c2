import { describe, expect, it } from 'vitest';
import type { ChapterGroup } from '../../chapter/chapterDocument';
import type { MapNode } from './mapScene';
import { PointerTool, type MapIntent, type PointerInput, type ToolContext } from './pointerTool';

/**
 * A small map at zoom 2 panned by (100, 50), so screen and canvas differ: a, b, c in a row and a
 * group around c. Applies moves to the nodes and selections to the context, as the editor does.
 */
function setUp(options: Partial<ToolContext> = {}) {
  const nodes: MapNode[] = [
    { id: 'a', x: 0, y: 0, connections: [] },
    { id: 'b', x: 200, y: 0, connections: [] },
    { id: 'c', x: 400, y: 0, connections: [] },
  ];
  const groups: ChapterGroup[] = [{ id: 'g', name: 'G', x: 380, y: -40, width: 200, height: 200, nodeIds: ['c'] }];
  const ctx: ToolContext = { view: { x: 100, y: 50, zoom: 2 }, nodes, groups, selection: [], isPlaying: false, ...options };
  const tool = new PointerTool(() => ctx);
  const log: MapIntent[] = [];
  const apply = (intents: MapIntent[]) => {
    for (const intent of intents) {
      log.push(intent);
      if (intent.type === 'select') ctx.selection = intent.ids;
      if (intent.type === 'moveNodes')
        for (const node of nodes)
          if (intent.ids.includes(node.id)) {
            node.x += intent.dx;
            node.y += intent.dy;
          }
      if (intent.type === 'view') ctx.view = intent.view;
    }
    return intents;
  };
  // Pointer positions are given in canvas units and converted to the screen of the current view.
  const input = (x: number, y: number, extra: Partial<PointerInput> = {}): PointerInput => {
    const screen = { x: x * ctx.view.zoom + ctx.view.x, y: y * ctx.view.zoom + ctx.view.y };
    return { pointerId: 1, pointerType: 'mouse', button: 0, shift: false, mod: false, screen, client: screen, time: 0, ...extra };
  };
  return {
    ctx,
    nodes,
    tool,
    log,
    down: (x: number, y: number, extra?: Partial<PointerInput>) => apply(tool.down(input(x, y, extra))),
    move: (x: number, y: number, extra?: Partial<PointerInput>) => apply(tool.move(input(x, y, extra))),
    up: (x: number, y: number, extra?: Partial<PointerInput>) => apply(tool.up(input(x, y, extra))),
  };
}

describe('pressing and dragging nodes', () => {
  it('one node follows the pointer keeping its grab offset; release ends the move once', () => {
    const map = setUp();
    map.down(10, 20);
    expect(map.ctx.selection).toEqual(['a']);
    map.move(11, 20); // under the drag threshold (2 px on screen)
    expect(map.log.filter((i) => i.type === 'moveNodes')).toEqual([]);
    map.move(60, 90);
    map.move(70, 95);
    expect(map.nodes[0]).toMatchObject({ x: 60, y: 75 });
    expect(map.up(70, 95)).toEqual([{ type: 'moveNodes', ids: ['a'], dx: 0, dy: 0, done: true }]);
  });

  it('several selected nodes move together by the pointer movement', () => {
    const map = setUp({ selection: ['a', 'b'] });
    expect(map.down(210, 10)).toEqual([]);
    map.move(230, 40);
    expect(map.nodes.map((n) => [n.x, n.y])).toEqual([
      [20, 30],
      [220, 30],
      [400, 0],
    ]);
  });

  it.each([
    ['Shift toggles a node in', [], { shift: true }, ['a']],
    ['Shift toggles a node out', ['b', 'a'], { shift: true }, ['b']],
    ['the right button keeps a selection holding the node', ['a', 'b'], { button: 2 }, ['a', 'b']],
    ['the right button selects the node alone otherwise', ['b'], { button: 2 }, ['a']],
  ])('%s', (_, selection, extra, expected) => {
    const map = setUp({ selection });
    map.down(10, 10, extra);
    map.move(100, 100, extra);
    map.up(100, 100, extra);
    expect(map.ctx.selection).toEqual(expected);
    expect(map.nodes[0]).toMatchObject({ x: 0, y: 0 });
  });

  it('opens the node menu on the right button and ignores nodes while the story plays', () => {
    expect(
      setUp()
        .down(10, 10, { button: 2, client: { x: 5, y: 6 } })
        .at(-1),
    ).toEqual({ type: 'nodeMenu', nodeId: 'a', client: { x: 5, y: 6 } });
    const playing = setUp({ isPlaying: true });
    expect([...playing.down(10, 10), ...playing.move(100, 100), ...playing.up(100, 100), ...playing.down(10, 10, { button: 2 })]).toEqual(
      [],
    );
  });

  it('a double tap opens the node, a long press opens its menu', () => {
    const map = setUp();
    const touch = { pointerType: 'touch' };
    map.down(10, 10, { ...touch, time: 1000 });
    map.up(10, 10, { ...touch, time: 1050 });
    map.down(10, 10, { ...touch, time: 1200 });
    expect(map.up(10, 10, { ...touch, time: 1250 })).toEqual([{ type: 'openNode', nodeId: 'a' }]);
    map.down(10, 10, { ...touch, time: 2000 });
    map.up(10, 10, { ...touch, time: 2400 });
    expect(map.log.filter((i) => i.type === 'openNode')).toHaveLength(1);

    map.down(10, 10, touch);
    expect(map.tool.longPressDue).toBe(500);
    expect(map.tool.longPress()).toMatchObject([{ type: 'nodeMenu', nodeId: 'a' }]);
    expect(map.up(10, 10, touch)).toEqual([]);
  });
});

describe('boxes and groups', () => {
  it('a box clears the selection and then selects what it overlaps as it grows', () => {
    const map = setUp({ selection: ['c'] });
    map.down(-20, 100);
    expect(map.ctx.selection).toEqual([]);
    map.move(210, 50);
    expect(map.ctx.selection).toEqual(['a', 'b']);
    expect(map.up(210, 50)).toEqual([]);
  });

  it.each([
    ['larger than 10 × 10 creates a group', 11, 11, [{ type: 'createGroup', rect: { x: -50, y: 100, width: 11, height: 11 } }]],
    ['10 wide creates nothing', 10, 50, []],
    ['10 high creates nothing', 50, 10, []],
  ])('a Ctrl box %s', (_, width, height, expected) => {
    const map = setUp({ selection: ['a'] });
    map.down(-50, 100, { mod: true });
    map.move(-50 + width, 100 + height, { mod: true });
    expect(map.up(-50 + width, 100 + height, { mod: true })).toEqual(expected);
    expect(map.ctx.selection).toEqual(['a']);
  });

  it('pressing a group selects its members, drags it, and release clears the selection', () => {
    const map = setUp();
    map.down(390, 100);
    expect(map.ctx.selection).toEqual(['c']);
    map.move(400, 130);
    expect(map.up(400, 130)).toEqual([
      { type: 'moveGroup', groupId: 'g', dx: 0, dy: 0, done: true },
      { type: 'select', ids: [] },
    ]);
    expect(map.log.find((i) => i.type === 'moveGroup')).toEqual({ type: 'moveGroup', groupId: 'g', dx: 10, dy: 30, done: false });
  });

  it('dragging a corner resizes with the opposite corner fixed', () => {
    const map = setUp();
    map.down(380, -40);
    map.move(560, 150);
    expect(map.up(560, 150)).toEqual([{ type: 'resizeGroup', groupId: 'g', rect: { x: 560, y: 140, width: 20, height: 20 }, done: true }]);
  });
});

describe('connecting by dragging', () => {
  it.each([
    ['onto another node', { x: 220, y: 30 }, [{ type: 'connect', sourceId: 'a', target: { nodeId: 'b' } }]],
    ['onto empty canvas', { x: 100, y: 300 }, [{ type: 'connect', sourceId: 'a', target: { at: { x: 100, y: 300 } } }]],
    ['back onto itself', { x: 20, y: 30 }, []],
  ])('%s', (_, end, expected) => {
    const map = setUp();
    map.down(150, 30);
    map.move(end.x, end.y);
    expect(map.tool.state).toMatchObject({ name: 'connecting', hoverId: end.x === 220 ? 'b' : '' });
    expect(map.up(end.x, end.y)).toEqual(expected);
  });
});

describe('panning and pinching', () => {
  it('pans with Shift or the middle button and with a touch on empty canvas', () => {
    for (const extra of [{ shift: true }, { button: 1 }, { pointerType: 'touch' }]) {
      const map = setUp();
      map.down(-100, 300, extra);
      map.move(-90, 290, extra);
      expect(map.ctx.view).toEqual({ x: 120, y: 30, zoom: 2 });
    }
  });

  it('two fingers zoom by the ratio of their distances', () => {
    const map = setUp();
    const finger = (id: number) => ({ pointerType: 'touch', pointerId: id });
    map.down(0, 300, finger(1));
    map.down(100, 300, finger(2));
    expect(map.tool.state.name).toBe('pinching');
    map.move(200, 300, finger(2)); // in canvas units of the view that keeps changing
    expect(map.ctx.view.zoom).toBeGreaterThan(2);
  });
});
