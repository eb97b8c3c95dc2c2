import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PreviewPlayer } from './player';
import { recordingSurface } from '../testing/recordingSurface';

/** A player over a table of node contents, on fake timers, at 10 ms a character. */
function setUp(nodes: Record<string, string>, variables: Record<string, unknown> = {}) {
  const surface = recordingSurface();
  const played: string[] = [];
  const player = new PreviewPlayer(
    {
      getNodeContent: (id) => nodes[id] ?? 'missing node',
      playStory: (id) => played.push(id),
      baseSpeed: () => 10,
      setTimer: (run, ms) => setTimeout(run, ms),
      clearTimer: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
      changed: () => {},
    },
    surface,
    variables,
  );
  return { player, surface, played };
}

beforeEach(() => void vi.useFakeTimers());
afterEach(() => void vi.useRealTimers());

describe('typing', () => {
  it('reveals a word of n characters over n + 1 delays, with the classes and link of its tags', () => {
    const { player, surface } = setUp({ a: '<link dawn><em>Go</em></link>' });
    player.play('a');
    expect(surface.pieces).toEqual([
      { kind: 'typing', visible: '', hidden: 'Go', classes: ['revealer-base', 'revealer-link', 'revealer-em'] },
    ]);
    vi.advanceTimersByTime(10);
    expect(surface.pieces[0]).toMatchObject({ visible: 'G', hidden: 'o' });
    vi.advanceTimersByTime(19);
    expect(surface.pieces[0]).toMatchObject({ kind: 'typing', visible: 'Go', hidden: '' });
    vi.advanceTimersByTime(1);
    // The style tag inside the link has no payload, so the word still links to the link's target.
    expect(surface.pieces).toEqual([
      { kind: 'word', text: 'Go', classes: ['revealer-base', 'revealer-link', 'revealer-em'], action: 'dawn' },
    ]);
    expect(player.status).toBe('notPlaying');
  });

  it('Jump to End completes the word in place and shows the text in order up to the next click wait', () => {
    const { player, surface } = setUp({ a: 'One two [Pause(3)]three [AwaitClick()] four' });
    player.play('a');
    vi.advanceTimersByTime(60); // "One " done, "two" partly typed
    expect(surface.shown()).toBe('One tw');
    player.jumpToEnd();
    expect(surface.shown()).toBe('One two three ');
    expect(player.status).toBe('awaitingClick');
    player.click();
    expect(surface.shown()).toBe('One two three  four');
  });

  it.each([
    ['TextSpeed(2) halves the delay', '[TextSpeed(2)]ab', 5 * 3],
    ['TextSpeed(0) is held at a twentieth', '[TextSpeed(0)]ab', 200 * 3],
    ['a non-numeric TextSpeed shows at once', '[TextSpeed(fast)]ab', 0],
    ['Pause(1.9) waits one whole second', '[Pause(1.9)]ab', 1000 + 30],
    ['a half-second pause does not wait', '[Pause(0.5)]ab', 30],
    ['a pause without a number does not wait', '[Pause(soon)][Pause]ab', 30],
    ['an unknown action has no effect', '[PlayMusic(theme)]ab', 30],
  ])('%s', (_, content, duration) => {
    const { player, surface } = setUp({ a: content });
    player.play('a');
    if (duration > 0) {
      vi.advanceTimersByTime(duration - 1);
      expect(surface.pieces.at(-1)?.kind).not.toBe('word');
    }
    vi.advanceTimersByTime(1);
    expect(surface.pieces.at(-1)).toMatchObject({ kind: 'word', text: 'ab' });
  });
});

describe('actions and interaction', () => {
  it.each([
    // Written without parentheses, the action is still the action.
    ['[AwaitClick]', 'awaitingClick'],
    ['[AwaitClick()]', 'awaitingClick'],
    ['[AwaitClickClear]', 'awaitingClickClear'],
    ['[ClickClear()]', 'awaitingClickClear'],
  ])('%s waits for a click', (action, status) => {
    const { player, surface } = setUp({ a: `[TextSpeed(x)]Before ${action}After` });
    player.play('a');
    expect(player.status).toBe(status);
    player.click();
    expect(surface.shown()).toBe(status === 'awaitingClick' ? 'Before After' : 'After');
    expect(player.status).toBe('notPlaying');
  });

  it.each([
    ['[SetCharacter(Ava)]', 'Ava', 'idle'],
    ['[SetCharacter(Ava, happy)]', 'Ava', 'happy'],
    ['[SetCharacter("Ava", sad, variant="cross")]', 'Ava', 'cross'],
    ['[SetCharacter(Ava)][SetCharacter()]', '', ''],
    ['[SetCharacter(Ava)][SetVariant(tired)]', 'Ava', 'tired'],
  ])('%s sets the header', (content, name, variant) => {
    const { player } = setUp({ a: content });
    player.play('a');
    expect([player.characterName, player.variant]).toEqual([name, variant]);
  });

  it('collects options for the end of the node and leaves at an auto-link', () => {
    const { player, surface, played } = setUp({
      a: '[TextSpeed(x)]Choose [LinkOption(b, Go on)] [LinkOption(c, "Stay")]',
      b: '[TextSpeed(x)]Gone [AutoLink(c)] never shown',
    });
    player.play('a');
    expect(player.status).toBe('awaitingOption');
    expect(player.options).toEqual([
      { target: 'b', text: 'Go on' },
      { target: 'c', text: '"Stay"' },
    ]);
    player.play('b');
    expect(played).toEqual(['c']);
    expect(surface.shown()).toBe('Gone ');
  });

  it.each([
    ['', 'empty'],
    ['  \n ', 'empty'],
    ['missing node', 'missing'],
  ])('content %j shows the %s placeholder and stops what was typing', (content, placeholder) => {
    const { player, surface } = setUp({ a: 'Long text here', b: content });
    player.play('a');
    player.play('b');
    expect(player.placeholder).toBe(placeholder);
    vi.runAllTimers();
    expect(surface.pieces).toEqual([]);
  });
});
