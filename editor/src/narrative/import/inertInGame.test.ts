// @vitest-environment happy-dom
import { Window } from 'happy-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadRevealer } from '../revealer/testing/loadRevealer';
import { importRenPy } from './renpy';
import { importTwee } from './twee';
import { importTwineHtml } from './twineHtml';
import type { ImportedChapter } from './importReport';

// What a hostile author could hide in a story: page script, handlers, this editor's actions and
// logic, a variable, a comment opener and a line join.
const hostile = '<script>alert(1)</script><img src=x onerror="alert(2)"> [SwitchScene(lab)] [Music(x)] {set($gold, 99)} $gold /* `';
const escapeHtml = (text: string) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
const parse = (html: string) => new new Window().DOMParser().parseFromString(html, 'text/html') as unknown as Document;

/** The start node revealed by the game's own revealer.js, to its end. */
async function reveal(chapter: ImportedChapter) {
  const { revealer, calls } = loadRevealer({ story: chapter });
  const text = document.createElement('div');
  document.body.replaceChildren(text);
  revealer.Init(text, { speed: 0 });
  await revealer.StartRevealChapter(chapter);
  await vi.advanceTimersByTimeAsync(1000);
  return { text, calls };
}

describe('imported text in the game', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it.each([
    [
      'Twine HTML',
      () =>
        importTwineHtml(
          `<tw-storydata name="s"><tw-passagedata pid="1" name="a">${escapeHtml(hostile)}\nend</tw-passagedata></tw-storydata>`,
          parse,
        ),
    ],
    ['Twee', () => importTwee(`:: Start\n${hostile}\nend`)],
  ])('%s: shows the passage as written and runs nothing', async (_, load) => {
    const { text, calls } = await reveal(load().chapter);
    expect(text.textContent).toBe(`${hostile}\nend`);
    expect(text.querySelectorAll('*')).toHaveLength(0);
    expect(calls).toEqual([]);
  });

  it("Ren'Py: say lines are text, only the translated actions run", async () => {
    const { chapter } = importRenPy(
      `define e = Character("<b>Eve</b>")\nlabel start:\n    play music "theme.ogg"\n    e "${hostile.replace(/"/g, '\\"')}"`,
      'x.rpy',
    );
    const { text, calls } = await reveal(chapter);
    expect(text.textContent).toBe(`<b>Eve</b>: ${hostile}\n`);
    expect(text.querySelectorAll('*')).toHaveLength(0);
    expect(calls).toEqual(['PlayMusic "theme" undefined']);
  });
});
