import { describe, expect, it } from 'vitest';
import {
  applyTemplate,
  commandTemplates as c,
  setCharacterTemplate,
  styleTemplate,
  switchSceneTemplate,
  unsetCharacterTemplate,
  type Template,
} from './insertion';

/** Applies the template to text written with "|" for the caret or "«…»" for a selection; answers in the same notation. */
function run(marked: string, template: Template): string {
  const from = marked.search(/[|«]/);
  const text = marked.replace(/[|«»]/g, '');
  const to = marked[from] === '«' ? marked.indexOf('»') - 1 : from;
  const edit = applyTemplate(text, from, to, template);
  const result = text.slice(0, edit.from) + edit.insert + text.slice(edit.to);
  if (edit.anchor === edit.head) return `${result.slice(0, edit.head)}|${result.slice(edit.head)}`;
  return `${result.slice(0, edit.anchor)}«${result.slice(edit.anchor, edit.head)}»${result.slice(edit.head)}`;
}

describe('insert commands', () => {
  it.each([
    // word capture: the word before the cursor takes the placeholder's place, the cursor ends after
    ['link, word before the cursor', 'go hello|', c.link, 'go <link hello>Link Text</link>|'],
    ['link, nothing before the cursor', '|', c.link, '<link «passage_id»>Link Text</link>'],
    ['link, white space before the cursor', 'go |', c.link, 'go <link «passage_id»>Link Text</link>'],
    ['link, punctuation before the cursor', 'end.|', c.link, 'end.<link «passage_id»>Link Text</link>'],
    ['link, at a line start below text', 'above\n|', c.link, 'above\n<link «passage_id»>Link Text</link>'],
    ['auto-link, two selected words joined', 'x «two words» y', c.autoLink, 'x [AutoLink(two_words)]\n| y'],
    ['auto-link, selection trimmed, each space one "_"', '« far  away »', c.autoLink, '[AutoLink(far__away)]\n|'],
    ['link option, captured word as target', 'cave|', c.linkOption, '[LinkOption(cave,Option Text)]\n|'],
    ['link option, no word', '|', c.linkOption, '[LinkOption(«node_id»,Option Text)]\n'],
    ['custom event, word', 'Shake|', c.customEvent, '[Shake()]\n|'],
    ['custom event, no word', '|', c.customEvent, '[«Event»()]\n'],
    ['voice, word with digits and "_"', 'hello_2|', c.voice, '[Voice(hello_2)]\n|'],
    ['stop music, the fade time selected', '|', c.stopMusic, '[StopMusic(«1»)]\n'],
    ['log, no word', '|', c.log, '{log(«Logged Text»)}'],
    // no capture: a placeholder is selected; without one the cursor stands after the insertion
    ['pause after a word', 'ab|', c.pause, 'ab[Pause(«1»)]\n'],
    ['text speed', '|', c.textSpeed, '[TextSpeed(«1»)]\n'],
    ['await click mid-text', 'one|two', c.awaitClick, 'one[AwaitClick()]\n|two'],
    ['await click & clear', '|', c.awaitClickClear, '[AwaitClickClear()]\n|'],
    ['await click over a selection', '«gone»', c.awaitClick, '[AwaitClick()]\n|'],
    ['print variable', '|', c.printVariable, '{print($test)}|'],
    ['set variable', '|', c.setVariable, '{set($test, «value»)}'],
    // line capture, spaces kept
    ['loop, the line before the cursor', 'a\nsay  hi|', c.loop, 'a\n{for ($i in 3)\nsay  hi\n}\n|'],
    ['loop, at a line start', 'a\n|', c.loop, 'a\n{for ($i in 3)\n«looped item»\n}\n'],
    ['condition, selection trimmed, inner spaces kept', '« two words »', c.condition, '{if(true)\ntwo words\n}|'],
    ['comment, the line', 'note to self|', c.comment, '/*note to self*/|'],
    ['comment, nothing', '|', c.comment, '/*«Comment Text»*/'],
    // styles wrap exactly the selection, or the word before the cursor
    ['style, two selected words', 'a «big cat» b', styleTemplate('shout'), 'a <shout>big cat</shout>| b'],
    ['style, the word before the cursor', 'a cat|', styleTemplate('shout'), 'a <shout>cat</shout>|'],
    ['style, nothing', '|', styleTemplate('shout'), '<shout>«text»</shout>'],
    // menu choices
    ['switch scene', '|', switchSceneTemplate('Main Menu'), '[SwitchScene(main_menu)]\n|'],
    ['character "None"', '|', setCharacterTemplate(null), '[SetCharacter()]\n|'],
    ['character', '|', setCharacterTemplate('alice'), '[SetCharacter(alice)]\n|'],
    ['character variant', '|', setCharacterTemplate('alice', 'happy'), '[SetCharacter(alice,variant=happy)]\n|'],
    ['character unset', '|', unsetCharacterTemplate('alice'), '[UnsetCharacter(alice)]\n|'],
  ])('%s', (_, before, template, after) => {
    expect(run(before, template)).toBe(after);
  });

  it('takes a backwards selection like a forward one', () => {
    const edit = applyTemplate('a big cat', 9, 2, c.autoLink);
    expect(edit).toMatchObject({ from: 2, to: 9, insert: '[AutoLink(big_cat)]\n' });
  });

  it('keeps "~" and markup in names as text', () => {
    expect(run('|', switchSceneTemplate('A~b~'))).toBe('[SwitchScene(a~b~)]\n|');
  });
});
