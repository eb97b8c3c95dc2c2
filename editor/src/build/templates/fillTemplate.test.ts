import { describe, expect, it, vi } from 'vitest';
import { fillTemplate, substitute } from './fillTemplate';
import { pageTools } from '../tools/pageTools';

describe('filling a template', () => {
  const set = { 'page.html': '<h1>@@TITLE@@</h1>@@MISSING@@|@@TITLE@@', 'main.js': 'const x = "@@V@@";' };

  it('replaces every placeholder in one pass and leaves unknown ones empty, telling the caller', () => {
    const unresolved = vi.fn();
    // A value that looks like a placeholder is written as it is, not expanded again.
    expect(substitute(set, 'page.html', { TITLE: '@@MISSING@@' }, unresolved)).toBe('<h1>@@MISSING@@</h1>|@@MISSING@@');
    expect(unresolved.mock.calls).toEqual([['MISSING', 'page.html']]);
  });

  it.each([
    [{ 'a.js': '' }, 'Template "b.js" not found. Available templates: a.js'],
    [{ 'a.js': '', 'c.css': '' }, 'Template "b.js" not found. Available templates: a.js, c.css'],
    [{}, 'Template "b.js" not found. Available templates: (none)'],
  ])('a missing template is an error naming what there is', async (templates, message) => {
    await expect(fillTemplate(templates, 'b.js', {}, null, () => {})).rejects.toThrow(message);
  });

  it.each([
    ['index.html', '<p>\n  kept  </p>', '<p>\n  kept  </p>'],
    ['style.css', 'a  {  color : red ; }', 'a{color :red;}'],
    ['store.js', 'function keepName() { return 1 + 2; }', 'function keepName(){return 3}'],
    // Module templates are minified as modules: top-level names are local and may go.
    ['ox3dPlayer.js', 'function hidden() { return 1; } export const y = hidden();', 'export const y=1;'],
  ])('minifies %s as its kind', async (name, text, expected) => {
    expect(await fillTemplate({ [name]: text }, name, {}, pageTools.minifyScript, () => {})).toBe(expected);
    expect(await fillTemplate({ [name]: text }, name, {}, null, () => {})).toBe(text);
  });
});
