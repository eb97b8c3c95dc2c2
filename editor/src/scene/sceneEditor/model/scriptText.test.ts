import { describe, expect, it } from 'vitest';
import { sharedScriptTemplate } from '../../../project/skeletons';
import { checkSceneScript, sceneScriptOpening } from '../../document/sceneDocument';
import { checkScript, errorRange, scriptEditorPositionOf, scriptToStore, shownScript } from './scriptText';

const at = (offset: number) => offset + sceneScriptOpening.length;

describe('the error range marked in the script editor', () => {
  it.each([
    ['shifted back by the wrapper', 'a: 1,\nb c', at(8), { from: 8, to: 9 }],
    ['an empty range moved over white space and widened', 'a: 1,\n   \n  x', at(5), { from: 12, to: 13 }],
    ['past the end: the last character that is not white space', 'onStart(){\n\n', at(14), { from: 9, to: 10 }],
    ['no position: the first line', 'first line\nsecond', null, { from: 0, to: 10 }],
    ['a position inside the wrapper: the first line', 'one\ntwo', 1, { from: 0, to: 3 }],
    ['a one-line script without a position: all of it', 'oops', null, { from: 0, to: 4 }],
  ])('%s', (_case, script, pos, range) => expect(errorRange(script, pos)).toEqual(range));

  it.each([
    // Only the opening of a member: the mark lands on its brace, near the end of the text.
    ['onStart(){', { from: 9, to: 10 }],
    ['onStart(){\n  this.x = ;\n},', { from: 22, to: 23 }],
    ['a b', { from: 2, to: 3 }],
  ])('checks %j with the build message and marks the fault', (script, range) => {
    expect(checkScript(script)).toEqual({ ...range, message: checkSceneScript(script) });
  });

  it('passes what the build passes', () => {
    for (const script of ['', sharedScriptTemplate, 'async onStart() { await delay(1) },\nscore: 0']) {
      expect([checkScript(script), checkSceneScript(script)]).toEqual([null, null]);
    }
  });
});

describe('a scene without a script', () => {
  it('shows the template, and an untouched template stays absent', () => {
    expect(shownScript(undefined)).toBe(sharedScriptTemplate);
    expect(shownScript('')).toBe('');
    expect(scriptToStore(undefined, sharedScriptTemplate)).toBeUndefined();
    expect(scriptToStore(undefined, `${sharedScriptTemplate}\nx: 1`)).toBe(`${sharedScriptTemplate}\nx: 1`);
    // Once a script was written, the template text is a script like any other.
    expect(scriptToStore('x: 1', sharedScriptTemplate)).toBe(sharedScriptTemplate);
  });

  it.each([
    [
      { cursor: 12, scrollTop: 40 },
      { cursor: 12, scrollTop: 40 },
    ],
    [
      { cursor: -3.5, scrollTop: -1 },
      { cursor: 0, scrollTop: 0 },
    ],
    [{ cursor: '1' }, null],
    [null, null],
  ])('reads a remembered position %j', (value, position) => expect(scriptEditorPositionOf(value)).toEqual(position));
});
