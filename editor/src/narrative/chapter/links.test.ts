import { describe, expect, it } from 'vitest';
import { loadChapter, newChapter, serialiseChapter, type ChapterDocument } from './chapterDocument';
import {
  addLinkToNode,
  changeNodeID,
  generateUniqueNodeId,
  nodeTitle,
  scanLinks,
  updateAllConnections,
  updateConnectedNodes,
} from './links';

function chapterOf(nodes: Record<string, string>): ChapterDocument {
  return {
    name: 'Test',
    description: '',
    id: 'c1',
    tags: [],
    groups: [],
    nodes: Object.entries(nodes).map(([id, content], i) => ({
      id,
      x: i * 200,
      y: 0,
      content,
      connections: [],
      brokenLinks: [],
    })),
  };
}

const contentOf = (chapter: ChapterDocument, id: string) => chapter.nodes.find((n) => n.id === id)?.content;

describe('the chapter file', () => {
  it('loads older files, keeps unknown fields and writes two-space JSON', () => {
    const text = JSON.stringify({ name: 'Old', nodes: [{ id: 'a', content: 'x', mood: 'calm' }], extra: 1 });
    const chapter = loadChapter(text)!;
    expect(chapter.groups).toEqual([]);
    expect(chapter.nodes[0]).toMatchObject({ mood: 'calm', connections: [], brokenLinks: [] });
    expect(JSON.parse(serialiseChapter(chapter))).toMatchObject({ extra: 1 });
    expect(serialiseChapter(chapter)).toContain('\n  "name": "Old"');
  });

  it.each(['not json', '[]', '{"name":"x"}', '{"nodes":[1]}'])('refuses %s', (text) => {
    expect(loadChapter(text)).toBeNull();
  });

  it('writes the new-chapter skeleton in its field order', () => {
    const text = JSON.stringify(newChapter('Intro', 'uuid-1'), null, 2);
    expect(Object.keys(JSON.parse(text))).toEqual(['name', 'description', 'nodes', 'id', 'tags']);
    expect(Object.keys(JSON.parse(text).nodes[0])).toEqual(['id', 'x', 'y', 'isStartNode', 'content', 'brokenLinks', 'connections']);
    expect(text).toContain('"x": 13.776671767713538');
  });
});

describe('node ids', () => {
  it.each<[string[], string, string]>([
    [[], '  Hello, World! ', 'hello_world'],
    [[], '__', 'node'],
    [['start'], 'start', 'start_1'],
    [['start', 'start_1'], 'start', 'start_2'],
    [['node5'], 'node5', 'node6'],
    [['x007'], 'x007', 'x8'],
    [['a.b-c'], 'a.b-c', 'a.b-c_1'],
    [['n99999999999999999999'], 'n99999999999999999999', 'n100000000000000000000'],
  ])('with %j taken, %j gives %j', (taken, proposal, expected) => {
    const chapter = chapterOf(Object.fromEntries(taken.map((id) => [id, ''])));
    expect(generateUniqueNodeId(chapter, proposal)).toBe(expected);
  });

  it.each([
    ['progress_ctd_2', 'Progress Ctd 2'],
    ['a--b__c', 'A B C'],
    ['', 'New Node'],
  ])('%j is titled %j', (id, title) => {
    expect(nodeTitle(id)).toBe(title);
  });
});

describe('link scan', () => {
  it('lists links, then options, then auto-links, duplicates kept, comments ignored', () => {
    const content = [
      '[AutoLink( auto )] <link b>B</link> and <link  a >again</link>',
      '[LinkOption(c, Go)] [LinkOption(untexted)] /* <link hidden>H</link> */',
      '<link split>label',
      'on the next line</link> <link b>B</link>',
    ].join('\n');
    expect(scanLinks(content)).toEqual(['b', 'a', 'b', 'c', 'auto']);
  });

  it('never lets an option run past the "]" that ends it', () => {
    expect(scanLinks('[LinkOption(a)] [LinkOption(b, B)] [AutoLink(c] [AutoLink(d)]')).toEqual(['b', 'd']);
  });

  // Each row took seconds to minutes, scanned with patterns, before the scan read the text once.
  it.each([
    ['comments never closed', '/* '.repeat(80_000)],
    ['link tags never ended', '<link a'.repeat(30_000)],
    ['links never closed on their line', '<link x>'.repeat(30_000)],
    ['options never closed', '[LinkOption('.repeat(20_000)],
    ['auto-links never closed', '[AutoLink('.repeat(20_000)],
  ])('scans %s in linear time', (_name, content) => {
    const started = performance.now();
    expect(scanLinks(content)).toEqual([]);
    expect(performance.now() - started).toBeLessThan(1000);
  });

  it('finds on short text exactly what the patterns found', () => {
    const COMMENT = /\/\*[\s\S]*?\*\//g;
    const LINK = /<link\s+([^>{}]+)>.*?<\/link>/g;
    const OPTION = /\[LinkOption\(([^,\]]+),\s*[^)\]]+\)\]/g;
    const AUTO_LINK = /\[AutoLink\(([^)\]]+)\)\]/g;
    const byPatterns = (content: string) => {
      const text = content.replace(COMMENT, '');
      return [LINK, OPTION, AUTO_LINK].flatMap((pattern) => Array.from(text.matchAll(pattern), (match) => match[1]!.trim()));
    };
    const pieces = [
      '<link',
      ' ',
      '\n',
      '\r',
      '\u2028',
      '>',
      '{',
      '}',
      '</link>',
      'a',
      '[LinkOption(',
      ',',
      ')',
      ']',
      ')]',
      '[AutoLink(',
      '/*',
      '*/',
      '*',
    ];
    let seed = 3;
    const random = (n: number) => (seed = (seed * 1103515245 + 12345) % 2147483648) % n;
    const differing: string[] = [];
    for (let k = 0; k < 30_000; k++) {
      let content = '';
      for (let n = random(12); n > 0; n--) content += pieces[random(pieces.length)];
      if (JSON.stringify(scanLinks(content)) !== JSON.stringify(byPatterns(content))) differing.push(content);
    }
    expect(differing).toEqual([]);
  });

  it('splits references into connections and broken links', () => {
    const chapter = chapterOf({ start: '<link next>N</link> <link gone>G</link> <link next>N</link>', next: '' });
    expect(updateConnectedNodes(chapter, 'start')).toEqual(['next', 'gone', 'next']);
    expect(chapter.nodes[0]).toMatchObject({ connections: ['next', 'next'], brokenLinks: ['gone'] });
    expect(updateConnectedNodes(chapter, 'missing')).toEqual([]);
    expect(updateConnectedNodes(null, 'start')).toEqual([]);
  });
});

describe('renaming a node', () => {
  it('rewrites exactly the references to the old id', () => {
    const chapter = chapterOf({
      start: '',
      start_1: '',
      'a.b': '',
      axb: '',
      hub: [
        '<link start>Start</link> <link start>Begin</link> <link start_1>Start 1</link>',
        '<link start>Start',
        '</link>',
        '[LinkOption( start ,  Go back)] [LinkOption(start)] [LinkOption(start_1, x)]',
        '[AutoLink(start)] [AutoLink(start_1)] <link a.b>x</link> <link axb>y</link>',
      ].join('\n'),
    });
    changeNodeID(chapter, 'start', 'The Opening');
    changeNodeID(chapter, 'a.b', 'c');
    expect(chapter.nodes.map((n) => n.id)).toEqual(['the_opening', 'start_1', 'c', 'axb', 'hub']);
    expect(contentOf(chapter, 'hub')).toBe(
      [
        '<link the_opening>The Opening</link> <link the_opening>Begin</link> <link start_1>Start 1</link>',
        '<link the_opening>Start',
        '</link>',
        '[LinkOption(the_opening,Go back)] [LinkOption(the_opening)] [LinkOption(start_1, x)]',
        '[AutoLink(the_opening)] [AutoLink(start_1)] <link c>x</link> <link axb>y</link>',
      ].join('\n'),
    );
    expect(chapter.nodes[4]!.connections).toEqual([
      'the_opening',
      'the_opening',
      'start_1',
      'c',
      'axb',
      'the_opening',
      'start_1',
      'the_opening',
      'start_1',
    ]);
  });

  it('takes a numeric suffix when the new id is used and ignores unknown ids', () => {
    const chapter = chapterOf({ a: '<link b>B</link>', b: '', c: '' });
    changeNodeID(chapter, 'b', 'C');
    expect(chapter.nodes.map((n) => n.id)).toEqual(['a', 'c_1', 'c']);
    expect(contentOf(chapter, 'a')).toBe('<link c_1>C 1</link>');
    changeNodeID(chapter, 'nope', 'x');
    expect(chapter.nodes.map((n) => n.id)).toEqual(['a', 'c_1', 'c']);
  });

  it('keeps the id when the new text cleans up to it', () => {
    const chapter = chapterOf({ a_b: '', z: '<link a_b>A B</link>' });
    changeNodeID(chapter, 'a_b', ' A B ');
    expect(chapter.nodes.map((n) => n.id)).toEqual(['a_b', 'z']);
  });
});

describe('adding a link', () => {
  it.each<[string | undefined, string]>([
    [undefined, 'Hi\n<link the_end>The End</link>'],
    ['option', 'Hi\n[LinkOption(the_end, The End)]'],
    ['autolink', 'Hi\n[AutoLink(the_end)]'],
  ])('form %s', (form, expected) => {
    const chapter = chapterOf({ a: 'Hi', the_end: '' });
    addLinkToNode(chapter, 'a', 'the_end', form);
    expect(contentOf(chapter, 'a')).toBe(expected);
    expect(chapter.nodes[0]!.connections).toEqual(['the_end']);
  });

  it('adds nothing when a link to the target is already there', () => {
    const chapter = chapterOf({ a: '<link b>go</link>', b: '', bc: '' });
    addLinkToNode(chapter, 'a', 'b');
    addLinkToNode(chapter, 'missing', 'b');
    expect(contentOf(chapter, 'a')).toBe('<link b>go</link>');
    addLinkToNode(chapter, 'a', 'bc');
    expect(contentOf(chapter, 'a')).toBe('<link b>go</link>\n<link bc>Bc</link>');
    updateAllConnections(chapter);
    expect(chapter.nodes[0]!.connections).toEqual(['b', 'bc']);
  });
});
