// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadRevealer, type RevealControl, type RevealerEvent } from './testing/loadRevealer';

const WATCHED = ['NodeStart', 'SectionStart', 'SectionEnd', 'WaitingForClick', 'NodeEnd', 'OptionsReady', 'SetCharacter', 'Wave'];

/** A test page: a container holding the text element, the Revealer at 10 ms per character. */
function stage(nodes: Record<string, string>, { twice = false, throwOn = '' } = {}) {
  const chapter = {
    id: 'test-chapter',
    nodes: Object.entries(nodes).map(([id, content], i) => ({ id, content, isStartNode: i === 0 })),
  };
  const loaded = loadRevealer({ story: chapter });
  const container = document.createElement('div');
  const text = document.createElement('div');
  container.append(text);
  document.body.replaceChildren(container);
  const { revealer } = loaded;
  revealer.Init(text, { speed: 10 });
  if (twice) revealer.Init(text, { speed: 10 });
  const events: string[] = [];
  const t0 = Date.now();
  if (throwOn) {
    revealer.Register(throwOn, () => {
      throw new Error('handler bug');
    });
  }
  for (const name of WATCHED) {
    revealer.Register(name, (event: RevealerEvent) => {
      let detail = '';
      if (event.options) detail = ` ${event.options.map((o) => `${o.id}:${o.text}`).join('|')}`;
      else if (event.args.length || Object.keys(event.kwargs).length)
        detail = ` ${JSON.stringify(event.args)} ${JSON.stringify(event.kwargs)}`;
      events.push(`${name}${detail} @${Date.now() - t0}`);
    });
  }
  return { ...loaded, chapter, container, text, events };
}

type Step =
  | number
  | 'click'
  | 'unpause'
  | 'stop'
  | 'skip'
  | 'pause'
  | 'resume'
  | { link: number }
  | { reveal: string }
  | { key: string; on?: 'button'; repeat?: boolean };

interface Scenario {
  nodes: Record<string, string>;
  steps: Step[];
  events: string[];
  text: string;
  calls?: string[];
  twice?: boolean;
  throwOn?: string;
}

const scenarios: Record<string, Scenario> = {
  'types a word per character; spaces, tags and comments take no time': {
    nodes: { start: 'Hi <b>there</b>/* unseen */' },
    steps: [1000],
    events: ['NodeStart @0', 'SectionStart @0', 'SectionEnd @70', 'NodeEnd @70'],
    text: 'Hi there',
  },
  'a click skips to the next click wait; the click there continues typing': {
    nodes: { start: 'Hello world[AwaitClick]\nNext one' },
    steps: [15, 'click', 100, 'click', 1000],
    events: [
      'NodeStart @0',
      'SectionStart @0',
      'SectionEnd @15',
      'WaitingForClick @15',
      'SectionStart @115',
      'SectionEnd @185',
      'NodeEnd @185',
    ],
    text: 'Hello worldNext one',
  },
  'a node whose logic runs past the markup budgets is reported and revealed empty, its events still fire': {
    nodes: { start: `{for ($i in 10000)\n${'a '.repeat(2048)}\n}` },
    steps: [100],
    events: ['NodeStart @0', 'SectionStart @0', 'SectionEnd @0', 'NodeEnd @0'],
    text: '',
    calls: ['logError "[Revealer] Node \\"start\\": Story markup stopped: the logic produced more than 1000000 characters."'],
  },
  // Keyboard players move on with the keys of a dialogue: Space and Enter do what a click does.
  'Space and Enter skip the typing and continue past a click wait, as a click does': {
    nodes: { start: 'Hello world[AwaitClick]\nNext one[AwaitClick]\nEnd' },
    steps: [15, { key: 'Space' }, 100, { key: 'Enter' }, 15, { key: 'NumpadEnter' }, 100, { key: 'Space' }, 1000],
    events: [
      'NodeStart @0',
      'SectionStart @0',
      'SectionEnd @15',
      'WaitingForClick @15',
      'SectionStart @115',
      'SectionEnd @130',
      'WaitingForClick @130',
      'SectionStart @230',
      'SectionEnd @260',
      'NodeEnd @260',
    ],
    text: 'Hello worldNext oneEnd',
  },
  "a key on a focused button, or held down, is not the story's": {
    nodes: { start: 'ab[AwaitClick]c' },
    steps: [100, { key: 'Space', on: 'button' }, { key: 'Enter', repeat: true }, 100],
    events: ['NodeStart @0', 'SectionStart @0', 'SectionEnd @20', 'WaitingForClick @20'],
    text: 'ab',
  },
  'a second Init replaces its click listener instead of adding one': {
    nodes: { start: 'a[AwaitClick]bcd' },
    twice: true,
    steps: [100, 'click', 1000],
    events: [
      'NodeStart @0',
      'SectionStart @0',
      'SectionEnd @10',
      'WaitingForClick @10',
      'SectionStart @100',
      'SectionEnd @130',
      'NodeEnd @130',
    ],
    text: 'abcd',
  },
  'a click after the node has finished does nothing': {
    nodes: { start: 'Done' },
    steps: [100, 'click', 100],
    events: ['NodeStart @0', 'SectionStart @0', 'SectionEnd @40', 'NodeEnd @40'],
    text: 'Done',
  },
  'options are reported after the node ends': {
    nodes: { start: 'Pick[LinkOption(a, "Yes, please")][LinkOption(b)]' },
    steps: [1000],
    events: ['NodeStart @0', 'SectionStart @0', 'SectionEnd @40', 'NodeEnd @40', 'OptionsReady a:Yes, please|b:b @40'],
    text: 'Pick',
  },
  'an auto-link cancels the node, which still reports its options while the target starts': {
    nodes: { start: 'Go[LinkOption(x, X)][AutoLink(next)]Never', next: 'Arrived' },
    steps: [1000],
    // The fake clock runs a zero-delay timer set from inside a timer one millisecond later.
    events: [
      'NodeStart @0',
      'SectionStart @0',
      'SectionEnd @20',
      'NodeEnd @20',
      'OptionsReady x:X @20',
      'NodeStart @21',
      'SectionStart @21',
      'SectionEnd @91',
      'NodeEnd @91',
    ],
    text: 'Arrived',
  },
  'SetCharacter halts the reveal until it is unpaused': {
    nodes: { start: 'A[SetCharacter(hero, variant=happy)]B' },
    steps: [1000, 'unpause', 1000],
    events: ['NodeStart @0', 'SectionStart @0', 'SetCharacter ["hero"] {"variant":"happy"} @10', 'SectionEnd @1010', 'NodeEnd @1010'],
    text: 'AB',
  },
  'a halted reveal replaced by a new one writes nothing more': {
    nodes: { start: 'A[SetCharacter(hero)] B', next: 'C' },
    steps: [100, { reveal: 'next' }, 1000],
    events: [
      'NodeStart @0',
      'SectionStart @0',
      'SetCharacter ["hero"] {} @10',
      'SectionEnd @100',
      'NodeEnd @100',
      'NodeStart @100',
      'SectionStart @100',
      'SectionEnd @110',
      'NodeEnd @110',
    ],
    text: 'C',
  },
  'a throwing handler is reported and the story goes on': {
    nodes: { start: 'Still here' },
    throwOn: 'NodeStart',
    steps: [1000],
    events: ['NodeStart @0', 'SectionStart @0', 'SectionEnd @90', 'NodeEnd @90'],
    text: 'Still here',
    calls: ['logError "[Revealer] Handler for \\"NodeStart\\" failed:" handler bug'],
  },
  'pauses: zero waits a second, negative not at all, fractions as given': {
    nodes: { start: 'a[Pause(0)]b[Pause(-1)]c[Pause(0.5)]d[Pause(x)]' },
    steps: [5000],
    events: ['NodeStart @0', 'SectionStart @0', 'SectionEnd @2540', 'NodeEnd @2540'],
    text: 'abcd',
  },
  'text speed divides the base delay; zero changes nothing': {
    nodes: { start: '[TextSpeed(2)]abcd[TextSpeed(0)]ab[TextSpeed(0.5)]ab' },
    steps: [1000],
    events: ['NodeStart @0', 'SectionStart @0', 'SectionEnd @70', 'NodeEnd @70'],
    text: 'abcdabab',
  },
  'a link click reveals its target': {
    nodes: { start: '<link next>Go</link>', next: 'Done' },
    steps: [100, { link: 0 }, 1000],
    events: [
      'NodeStart @0',
      'SectionStart @0',
      'SectionEnd @20',
      'NodeEnd @20',
      'NodeStart @100',
      'SectionStart @100',
      'SectionEnd @140',
      'NodeEnd @140',
    ],
    text: 'Done',
  },
  'a link to a missing node stops the running reveal and keeps its text': {
    nodes: { start: '<link two words>Go</link> on and on' },
    steps: [25, { link: 0 }, 1000],
    events: ['NodeStart @0', 'SectionStart @0', 'SectionEnd @25', 'NodeEnd @25'],
    text: 'Go ',
    calls: ['logError "[Revealer] Node \\"two words\\" not found."'],
  },
  'stop before the run has started': {
    nodes: { start: 'Never shown' },
    steps: ['stop', 1000],
    events: ['SectionEnd @0', 'NodeEnd @0', 'NodeStart @0', 'SectionStart @0'],
    text: '',
  },
  'a skip before the start shows everything up to the click wait, pauses included': {
    nodes: { start: 'ab[Pause(1)]cd[AwaitClick]ef' },
    steps: ['skip', 500, 'click', 1000],
    events: [
      'NodeStart @0',
      'SectionStart @0',
      'SectionEnd @0',
      'WaitingForClick @0',
      'SectionStart @500',
      'SectionEnd @520',
      'NodeEnd @520',
    ],
    text: 'abcdef',
  },
  'a skip asked for while a click wait is pending is dropped by the click': {
    nodes: { start: 'a[AwaitClick]bcd' },
    steps: [50, 'skip', 50, 'click', 1000],
    events: [
      'NodeStart @0',
      'SectionStart @0',
      'SectionEnd @10',
      'WaitingForClick @10',
      'SectionStart @100',
      'SectionEnd @130',
      'NodeEnd @130',
    ],
    text: 'abcd',
  },
  'stop() during a click wait ends the node and clears nothing': {
    nodes: { start: 'a[ClickClear]b' },
    steps: [50, 'stop', 1000, 'click', 100],
    events: [
      'NodeStart @0',
      'SectionStart @0',
      'SectionEnd @10',
      'WaitingForClick @10',
      'SectionEnd @50',
      'SectionStart @50',
      'NodeEnd @50',
    ],
    text: 'a',
  },
  'pause() cuts a running Pause short and halts; clicks while paused do not skip': {
    nodes: { start: 'a[Pause(1)]bc' },
    steps: [100, 'pause', 100, 'click', 100, 'resume', 1000],
    events: ['NodeStart @0', 'SectionStart @0', 'SectionEnd @320', 'NodeEnd @320'],
    text: 'abc',
  },
  'actions reach the managers; custom actions raise events': {
    nodes: {
      start:
        '[Wave(1, x = "2")][Music(theme, 2)][Music][StopMusic(soon)][Ambient(rain)][StopAmbient(1.5)]' +
        '[SwitchScene(menu, 0.5)][SwitchScene][SFX(ding)][Voice][Voice(line1)][constructor][__proto__]',
    },
    steps: [100],
    events: ['NodeStart @0', 'SectionStart @0', 'Wave ["1"] {"x":"2"} @0', 'SectionEnd @0', 'NodeEnd @0'],
    text: '',
    calls: [
      'PlayMusic "theme" 2',
      'logError "No audio key provided for Music action."',
      'StopMusic undefined',
      'PlayAmbient "rain" undefined',
      'StopAmbient 1.5',
      'SwitchScene "menu" 0.5 undefined',
      'logError "No scene name provided for SwitchScene action."',
      'PlaySFX "ding"',
      'logError "No audio key provided for Voice action."',
      'PlayVoice "line1"',
    ],
  },
};

describe('the Revealer', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it.each(Object.entries(scenarios))('%s', async (_name, scenario) => {
    const page = stage(scenario.nodes, scenario);
    const control = (await page.revealer.StartRevealChapter(page.chapter)) as RevealControl;
    for (const step of scenario.steps) {
      if (typeof step === 'number') await vi.advanceTimersByTimeAsync(step);
      else if (step === 'click') page.text.dispatchEvent(new MouseEvent('click', { bubbles: true }));
      else if (step === 'unpause') page.revealer.Unpause();
      else if (step === 'stop') control.stop();
      else if (step === 'skip') control.skip();
      else if (step === 'pause') control.pause();
      else if (step === 'resume') control.resume();
      else if ('reveal' in step) page.revealer.RevealNode(step.reveal);
      else if ('key' in step) {
        const target = step.on === 'button' ? page.container.appendChild(document.createElement('button')) : document.body;
        target.dispatchEvent(
          new KeyboardEvent('keydown', { code: step.key, repeat: step.repeat ?? false, bubbles: true, cancelable: true }),
        );
      } else page.text.querySelectorAll('.style-link')[step.link]!.dispatchEvent(new MouseEvent('click', { bubbles: true }));
      await vi.advanceTimersByTimeAsync(0);
    }
    expect(page.events).toEqual(scenario.events);
    expect(page.text.textContent).toBe(scenario.text);
    expect(page.calls.filter((line) => !line.startsWith('Store.'))).toEqual(scenario.calls ?? []);
  });

  it('raises one character event per step and keeps the word at full width while it types', async () => {
    const page = stage({ start: 'abc' });
    const chars: (string | undefined)[] = [];
    page.revealer.Register('OnTextCharPlace', (event: RevealerEvent) => {
      chars.push(event.char);
    });
    await page.revealer.StartRevealChapter(page.chapter);
    await vi.advanceTimersByTimeAsync(15);
    const wrapper = page.text.querySelector('span[style*="nowrap"]')!;
    expect(wrapper.children[0]!.textContent).toBe('a');
    expect(wrapper.children[1]!.textContent).toBe('bc');
    expect((wrapper.children[1] as HTMLElement).style.visibility).toBe('hidden');
    await vi.advanceTimersByTimeAsync(100);
    expect(chars).toEqual(['a', 'b', 'c', undefined]);
    expect(page.text.innerHTML).toBe('abc');
  });

  it('renders styles and links as spans and continues them after a clearing click', async () => {
    const page = stage({ start: 'x <link next>Go <em>on</em></link> y <b>one[ClickClear]two</b> z' });
    await page.revealer.StartRevealChapter(page.chapter);
    await vi.advanceTimersByTimeAsync(1000);
    expect(page.text.classList.contains('style-base')).toBe(true);
    expect(page.text.innerHTML).toBe(
      'x <span class="style-link" style="display: inline-block;" data-args="next">Go ' +
        '<span class="style-em" style="display: inline-block;">on</span></span> y ' +
        '<span class="style-b" style="display: inline-block;">one</span>',
    );
    page.container.click();
    await vi.advanceTimersByTimeAsync(1000);
    expect(page.text.innerHTML).toBe('<span class="style-b" style="display: inline-block;">two</span> z');
  });

  it('never interprets markup as HTML', async () => {
    const page = stage({ start: '<img src=x onerror=alert(1)>&lt;b&gt; {print("<i>")}' });
    await page.revealer.StartRevealChapter(page.chapter);
    await vi.advanceTimersByTimeAsync(1000);
    expect(page.text.querySelector('img, i')).toBeNull();
    expect(page.text.textContent).toBe('&lt;b&gt; <i>');
  });

  it('reads variables from its own table first and writes sets to the store', async () => {
    const page = stage({ start: '{set($n, 5)}{$n} {$m} {for ($i in 2)\n{$i}\n}' });
    page.variables.set('m', 'Zoë');
    const locals: Record<string, unknown> = { n: 1 };
    page.revealer.Init(page.text, { speed: 0, variables: locals });
    await page.revealer.StartRevealChapter(page.chapter);
    await vi.advanceTimersByTimeAsync(10);
    expect(page.text.textContent).toBe('1 Zoë 01');
    expect(page.variables.get('n')).toBe(5);
    expect(locals.i).toBe(1);
  });

  it('starts chapters by key and by path, and reports what it cannot start', async () => {
    const page = stage({ start: 'Hi' });
    const { revealer, calls } = page;
    expect(await revealer.StartRevealChapter('story')).toBeDefined();
    expect(await revealer.StartRevealChapterByPath('Story')).toBeDefined();
    expect(await revealer.StartRevealChapterByID('missing')).toBeUndefined();
    expect(await revealer.StartRevealChapter(null)).toBeUndefined();
    expect(await revealer.StartRevealChapter({ id: 'doc-1', nodes: [{ id: 'a', content: '' }] })).toBeUndefined();
    expect(revealer.RevealNode('a')).toBeDefined();
    expect(calls).toEqual([
      'logError "[Revealer] Chapter \\"missing\\" failed to load:" Asset "missing" (chapter) not found in manifest',
      'logError "[Revealer] Chapter \\"null\\" not provided."',
      'logError "[Revealer] Chapter \\"null\\" not provided."',
      'logError "[Revealer] Chapter \\"doc-1\\" has no start node."',
    ]);
  });

  it('keeps handlers in registration order and unregisters every copy', async () => {
    const page = stage({ start: '' });
    const order: string[] = [];
    const first = () => {
      order.push('first');
    };
    page.revealer.Register('NodeEnd', first);
    page.revealer.Register('NodeEnd', null);
    page.revealer.Register('NodeEnd', () => {
      order.push('second');
    });
    page.revealer.Register('NodeEnd', first);
    await page.revealer.StartRevealChapter(page.chapter);
    await vi.advanceTimersByTimeAsync(10);
    page.revealer.Unregister('NodeEnd', first);
    await page.revealer.StartRevealChapter(page.chapter);
    await vi.advanceTimersByTimeAsync(10);
    expect(order).toEqual(['first', 'second', 'first', 'second']);
    expect(page.calls.filter((line) => line.startsWith('logWarning'))).toEqual([
      'logWarning "Revealer: null handler for" "NodeEnd"',
      'logWarning "Revealer: null handler for" "NodeEnd"',
    ]);
  });

  it('awaits a promise from a handler before going on', async () => {
    const page = stage({ start: 'ab' });
    page.revealer.Register('NodeStart', () => new Promise((resolve) => setTimeout(resolve, 500)));
    await page.revealer.StartRevealChapter(page.chapter);
    await vi.advanceTimersByTimeAsync(1000);
    expect(page.events.slice(-1)).toEqual(['NodeEnd @520']);
  });
});

describe('the Revealer without a text element', () => {
  it('tokenises and expands logic for scene scripts', () => {
    const { revealer, calls } = loadRevealer();
    const holder = { value: {} as Record<string, unknown> };
    const tokens = revealer.ProcessLogic(revealer.Tokenise('{for ($i in 2)\n{$i}\n}{set($seen, true)}'), holder);
    expect(tokens).toEqual([
      { type: 'word', text: '0' },
      { type: 'word', text: '1' },
    ]);
    expect(holder.value).toEqual({ i: 1 });
    expect(calls).toEqual(['Store.Set "seen" true']);
  });

  it('reports logic past the markup budgets and gives no tokens', () => {
    const { revealer, calls } = loadRevealer();
    const nested = '{if (1)\n'.repeat(101) + 'x' + '\n}'.repeat(101);
    expect(revealer.ProcessLogic(revealer.Tokenise(nested))).toEqual([]);
    expect(calls).toEqual(['logError "[Revealer] Logic: Story markup stopped: logic blocks are nested more than 100 deep."']);
  });
});
