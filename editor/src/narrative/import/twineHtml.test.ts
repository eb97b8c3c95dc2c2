import { Window } from 'happy-dom';
import { describe, expect, it } from 'vitest';
import { importTwineHtml, isTwineHtml } from './twineHtml';
import { shown } from './testing/shownContent';

const parse = (html: string) => new new Window().DOMParser().parseFromString(html, 'text/html') as unknown as Document;

const page = (attributes: string, passages: string) => `<!DOCTYPE html><html><body>
<tw-storydata name="Night &amp; Day" ${attributes} format="Harlowe">
<style role="stylesheet" id="twine-user-stylesheet"></style>
${passages}
</tw-storydata></body></html>`;

describe('Twine HTML', () => {
  it('reads names, tags, positions and text with entities decoded', () => {
    const { chapter } = importTwineHtml(
      page(
        'startnode="2"',
        `<tw-passagedata pid="1" name="First Room" tags="dark  wet" position="400,250.5">  Go [[on-&gt;Second]]  </tw-passagedata>
<tw-passagedata pid="2" name="Second">Back to [[First Room]]</tw-passagedata>`,
      ),
      parse,
    );
    expect(chapter).toMatchObject({ id: 'night__day', name: 'Night & Day' });
    expect(chapter.nodes).toMatchObject([
      { id: 'first_room', x: 400, y: 250.5, tags: ['dark', 'wet'], connections: ['second'], brokenLinks: [] },
      { id: 'second', x: 100, y: 100, tags: [], isStartNode: true, connections: ['first_room'] },
    ]);
    expect(chapter.nodes[0]!.isStartNode).toBeUndefined();
    expect(shown(chapter.nodes[0]!.content)).toEqual({ text: 'Go on', active: ['<link second>', '</link>'] });
  });

  it('starts at the first passage when the start attribute names none', () => {
    const { chapter } = importTwineHtml(
      page('startnode="9"', '<tw-passagedata pid="1" name="A"></tw-passagedata><tw-passagedata pid="2" name="B"></tw-passagedata>'),
      parse,
    );
    expect(chapter.nodes.map((node) => node.isStartNode)).toEqual([true, undefined]);
  });

  it('keeps hostile passages inert: script, handlers, actions and logic are shown as text', () => {
    const hostile = '<script>alert(1)</script><img src=x onerror="alert(2)"> [SwitchScene(evil)] {set($gold, 1)} $gold /* hidden';
    const escaped = hostile.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
    const { chapter } = importTwineHtml(
      page(
        '',
        `<tw-passagedata pid="1" name="&lt;b onclick=x&gt;" tags="&lt;i&gt;">${escaped} [[Go->&lt;b onclick=x&gt;]]</tw-passagedata>`,
      ),
      parse,
    );
    const node = chapter.nodes[0]!;
    expect(node.id).toBe('b_onclickx');
    expect(shown(node.content)).toEqual({ text: `${hostile} Go`, active: ['<link b_onclickx>', '</link>'] });
  });

  it.each([
    ['a web page without a story', '<html><body><h1>Hello</h1><p>[[not a link]]</p></body></html>', 'noPassages'],
    ['a story without passages', page('', ''), 'noPassages'],
    ['an empty file', '', 'empty'],
    ['a binary file', '\u0089PNG\r\n\u001a\n\u0000\u0000\u0000', 'binary'],
    ['a file over the limit', `<${' '.repeat(17 * 1024 * 1024)}`, 'tooLarge'],
  ])('refuses %s', (_, text, reason) => {
    expect(() => importTwineHtml(text, parse)).toThrow(expect.objectContaining({ reason }));
  });

  it.each([
    ['  <html>', true],
    ['notes\n<tw-storydata name="x">', true],
    [':: Start\nHello', false],
  ])('%j is HTML: %s', (text, html) => {
    expect(isTwineHtml(text)).toBe(html);
  });
});
