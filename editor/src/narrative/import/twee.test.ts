import { describe, expect, it } from 'vitest';
import { importTwee, parseTweeHeader } from './twee';
import { linkParts, twineLinks } from './twinePassages';
import { NotAStoryError, type ImportedChapter } from './importReport';
import { linearBound, timeOf } from './testing/timing';
import { shown } from './testing/shownContent';

describe('Twee headers', () => {
  it.each([
    [':: Start', 'Start', [], null],
    ['::Start', 'Start', [], null],
    [':: A room [dark  cold]', 'A room', ['dark', 'cold'], null],
    [':: Hall {"position":"300,200"}', 'Hall', [], '{"position":"300,200"}'],
    [':: Hall [x] {"position":"1,2"}  ', 'Hall', ['x'], '{"position":"1,2"}'],
    // The name is as short as possible: the first bracket that ends the line well starts the tags.
    [':: Odd [a] name [b]', 'Odd [a] name', ['b'], null],
    [':: Escaped \\[x\\] [t]', 'Escaped [x]', ['t'], null],
    [':: Open [bracket', 'Open [bracket', [], null],
  ])('%j', (line, name, tags, metadata) => {
    expect(parseTweeHeader(line)).toEqual({ name, tags, metadata });
  });

  it('is not a header without "::" at the start', () => {
    expect(parseTweeHeader(' :: indented')).toBeNull();
  });
});

describe('Twine link targets', () => {
  it.each([
    ['Target', 'Target', 'Target'],
    ['Go north->North Hall', 'North Hall', 'Go north'],
    ['a->b->c', 'c', 'a->b'],
    ['North Hall<-Go north', 'North Hall', 'Go north'],
    ['x<-y<-z', 'x', 'y<-z'],
    ['Go north|North Hall', 'North Hall', 'Go north'],
    ['a|b|c', 'c', 'a|b'],
    // "->" wins over "|", "<-" over "|".
    ['a|b->c', 'c', 'a|b'],
    ['c<-a|b', 'c', 'a|b'],
    ['  spaced  ', 'spaced', 'spaced'],
  ])('[[%s]] → %s', (inside, target, label) => {
    expect(linkParts(inside)).toEqual({ target, label });
  });

  it('finds only "[[…]]" without "]" inside', () => {
    expect(twineLinks('[[a]] [[b] c]] [[d]]').map((link) => link.target)).toEqual(['a', 'd']);
  });
});

const story = `
Ignored before the first header
:: StoryTitle
The Cave

:: StoryData
{"ifid": "X"}

:: Intro [intro] {"position":"600,400"}
You wake. [[Go on->Start]] or [[Nowhere]].

:: Start
The cave. [[Intro]] [[Intro]]

:: UserScript [script]
alert(1)
`;

describe('Twee stories', () => {
  const { chapter, report } = importTwee(story);

  it('names the chapter after StoryTitle and skips the special passages', () => {
    expect(chapter).toMatchObject({ id: 'the_cave', name: 'The Cave', groups: [], tags: [] });
    expect(chapter.nodes.map((node) => node.id)).toEqual(['intro', 'start']);
  });

  it('starts at "Start" even when it is not the first passage, and places by metadata or grid', () => {
    const [intro, start] = chapter.nodes;
    expect(intro).toMatchObject({ x: 600, y: 400, tags: ['intro'] });
    expect(intro!.isStartNode).toBeUndefined();
    expect(start).toMatchObject({ x: 300, y: 80, isStartNode: true });
  });

  it('keeps each target once, as a connection or a broken link, and reports the broken ones', () => {
    expect(chapter.nodes[0]).toMatchObject({ connections: ['start'], brokenLinks: ['Nowhere'] });
    expect(chapter.nodes[1]).toMatchObject({ connections: ['intro'], brokenLinks: [] });
    expect(report).toMatchObject({ format: 'twee', nodeCount: 2, brokenLinks: [{ node: 'intro', target: 'Nowhere' }] });
  });

  it('turns links to passages into inline links and shows a broken one as written', () => {
    expect(shown(chapter.nodes[0]!.content)).toEqual({
      text: 'You wake. Go on or [[Nowhere]].',
      active: ['<link start>', '</link>'],
    });
  });

  it('keeps passages whose names give one key apart, links going to the first of a name', () => {
    const { chapter, report } = importTwee(':: A b\n[[a_b]] [[A b]]\n:: a_b\none\n:: A b\ntwo');
    expect(chapter.nodes.map((node) => node.id)).toEqual(['a_b', 'a_b_2', 'a_b_3']);
    expect(chapter.nodes[0]!.connections).toEqual(['a_b_2', 'a_b']);
    expect(report.renamed).toEqual([
      { name: 'a_b', id: 'a_b_2' },
      { name: 'A b', id: 'a_b_3' },
    ]);
  });

  it.each([
    ['empty', '  \n '],
    ['noPassages', 'Just some notes\nwithout headers'],
    ['noPassages', ':: StoryTitle\nOnly a title'],
    ['binary', 'PK\u0003\u0004\u0000\u0000'],
  ])('refuses a file that is no story (%s)', (reason, text) => {
    expect(() => importTwee(text)).toThrow(expect.objectContaining({ reason }) as NotAStoryError);
  });

  it('reads a 1 MB header and a 1 MB line of brackets in bounded time', { timeout: 60_000 }, () => {
    const hostile = `:: ${'[x'.repeat(500_000)} {\n:: Start\n${'[['.repeat(250_000)}${'{['.repeat(250_000)}\n${'[a]'.repeat(300_000)}`;
    const benign = `:: ${'x'.repeat(1_000_000)}\n:: Start\n${'[] '.repeat(633_333)}`;
    let chapter!: ImportedChapter;
    const hostileTime = timeOf(() => ({ chapter } = importTwee(hostile)));
    expect(hostileTime).toBeLessThan(linearBound(timeOf(() => importTwee(benign))));
    expect(chapter.nodes).toHaveLength(2);
    // Every opening character arrives as a print of itself.
    const left = chapter.nodes[1]!.content.replace(/\{print\("(?:\[|\\x7b)(?:\\n)?"\)\}/g, '');
    expect(left).not.toMatch(/[[{<]/);
  });
});
