// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadRuntime, type Runtime } from './testing/loadRuntime';

const manifest = [
  { name: 'intro.oxcp', key: 'intro', path: 'assets/chapters/intro.oxcp', kind: 'chapter' },
  { name: 'theme.mp3', key: 'theme', path: 'assets/audio/music/theme.mp3', kind: 'audio', type: 'music' },
  { name: 'hero.png', key: 'hero', path: 'assets/images/hero.png', kind: 'image' },
  { name: 'intro.png', key: 'intro', path: 'assets/images/intro.png', kind: 'image' },
];
const characters = { ada: { key: 'ada', name: 'Ada', variants: { happy: { image: 'assets/images/ada_happy.png' } } } };

let rt: Runtime;
beforeEach(() => {
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  rt = loadRuntime({
    placeholders: {
      ASSET_MANIFEST: JSON.stringify(manifest, null, 2),
      CHARACTER_REGISTRY: JSON.stringify(characters, null, 2),
      DEFAULT_VARIABLES: JSON.stringify({ gold: 10, name: 'Ada' }),
    },
  });
});
afterEach(() => vi.restoreAllMocks());

describe('Store', () => {
  it('keeps a default after the first read', () => {
    expect(rt.Store.Get('gold')).toBe(10);
    expect(rt.Store.Get('lives', 5)).toBe(5);
    expect(rt.Store.Get('lives')).toBe(5);
    expect(rt.Store.Get('missing')).toBeUndefined();
    expect('missing' in rt.Store.GetState()).toBe(true);
  });

  it('calls the handlers of the set key in order with the new and previous value', () => {
    const calls: unknown[] = [];
    const first = (...args: unknown[]) => calls.push(['first', ...args]);
    rt.Store.Register('gold', first);
    rt.Store.Register('gold', (...args: unknown[]) => calls.push(['second', ...args]));
    rt.Store.Register('name', () => calls.push('wrong key'));
    rt.Store.Set('gold', 12);
    rt.Store.Set('fresh', 2);
    rt.Store.Register('fresh', (...args: unknown[]) => calls.push(['fresh', ...args]));
    rt.Store.Set('fresh', 3);
    rt.Store.Unregister('gold', first);
    rt.Store.Set('gold', 13);
    expect(calls).toEqual([
      ['first', 12, 10],
      ['second', 12, 10],
      ['fresh', 3, 2],
      ['second', 13, 12],
    ]);
    expect(console.log).toHaveBeenCalledWith(expect.anything(), 'Store set:', 'gold', '=', 12);
  });

  it('treats a never-set variable as its own previous value', () => {
    const seen: unknown[] = [];
    rt.Store.Register('score', (...args: unknown[]) => seen.push(args));
    rt.Store.Set('score', 2);
    expect(seen).toEqual([[2, 2]]);
  });

  it('snapshots and restores state without calling handlers', () => {
    rt.Store.Set('gold', 50);
    const state = rt.Store.GetState();
    expect(state).toEqual({ gold: 50, name: 'Ada', paused: false });
    state.gold = 0; // a copy, not the live table
    expect(rt.Store.Get('gold')).toBe(50);

    const handler = vi.fn();
    rt.Store.Register('gold', handler);
    rt.Store.SetState({ paused: true });
    expect(rt.Store.GetState()).toEqual({ gold: 50, name: 'Ada', paused: true });
    rt.Store.SetState({ gold: 1 });
    expect(rt.Store.GetState()).toEqual({ gold: 1, name: 'Ada', paused: false });
    expect(handler).not.toHaveBeenCalled();
  });

  it('restores a hostile state without touching object prototypes', () => {
    rt.Store.SetState(JSON.parse('{"__proto__": {"polluted": true}, "constructor": 1, "gold": 3}'));
    expect(({} as Record<string, unknown>).polluted).toBeUndefined();
    expect(rt.Store.Get('gold')).toBe(3);
    expect(rt.Store.Get('constructor', 'unset')).toBe('unset');
  });

  it('is also a property of window', () => {
    expect((window as unknown as { Store: unknown }).Store).toBe(rt.Store);
  });
});

describe('Assets', () => {
  it('looks assets up by key or name, kind first, exact case', () => {
    expect(rt.Assets.Get('intro')?.kind).toBe('chapter'); // first in manifest order
    expect(rt.Assets.Get('intro', 'image')?.path).toBe('assets/images/intro.png');
    expect(rt.Assets.Get('hero.png')?.key).toBe('hero');
    expect(rt.Assets.Get('Hero')).toBeNull();
    expect(rt.Assets.Get('hero', 'audio')).toBeNull();
    expect(rt.Assets.GetAll('image').map((e: { key: string }) => e.key)).toEqual(['hero', 'intro']);
  });

  it('prefers a runtime registration of the asked kind', () => {
    const entry = { name: 'theme', key: 'theme', path: 'blob:x', kind: 'audio' };
    rt.Assets.Register('theme', 'audio', entry);
    expect(rt.Assets.Get('theme', 'audio')).toBe(entry);
    expect(rt.Assets.Get('theme').path).toBe('assets/audio/music/theme.mp3');
    expect(rt.Assets.GetAll('audio')).toHaveLength(1);
  });

  it('answers typed lookups with url and entry, or a warning and null', () => {
    expect(rt.Assets.GetImage('hero')).toEqual({ url: 'assets/images/hero.png', e: rt.Assets.Get('hero', 'image') });
    expect(rt.Assets.GetChapter('intro')?.url).toBe('assets/chapters/intro.oxcp');
    expect(rt.Assets.GetAudio('nope')).toBeNull();
    expect(console.warn).toHaveBeenCalledWith('Assets: audio "nope" not found');
  });

  it('finds characters and their variants', () => {
    expect(rt.Assets.GetCharacter('ada')?.name).toBe('Ada');
    expect(rt.Assets.GetVariant('ada', 'happy')).toEqual({ image: 'assets/images/ada_happy.png' });
    expect(rt.Assets.GetVariant('ada', 'sad')).toBeNull();
    expect(rt.Assets.GetVariant('bob', 'happy')).toBeNull();
    expect(rt.Assets.GetCharacter('toString')).toBeNull();
  });
});

describe('Assets.LoadFile', () => {
  function stubFetch(responses: (() => Response)[]) {
    const fetchMock = vi.fn(async () => responses.shift()!());
    vi.stubGlobal('fetch', fetchMock);
    return fetchMock;
  }
  afterEach(() => vi.unstubAllGlobals());

  it('shares one request between concurrent loads and caches the result', async () => {
    const fetchMock = stubFetch([() => Response.json({ nodes: [1] })]);
    const [a, b] = await Promise.all([rt.Assets.LoadFile('intro', 'chapter'), rt.Assets.LoadFile('intro', 'chapter')]);
    expect(a).toEqual({ nodes: [1] });
    expect(b).toBe(a);
    expect(await rt.Assets.LoadFile('intro', 'chapter')).toBe(a);
    expect(fetchMock).toHaveBeenCalledTimes(1);
  });

  it('forgets a failed load so the next call retries', async () => {
    const fetchMock = stubFetch([() => new Response('gone', { status: 404 }), () => Response.json({ ok: true })]);
    await expect(rt.Assets.LoadFile('intro', 'chapter')).rejects.toThrow('HTTP 404 loading "assets/chapters/intro.oxcp"');
    await expect(rt.Assets.LoadFile('intro', 'chapter')).resolves.toEqual({ ok: true });
    expect(fetchMock).toHaveBeenCalledTimes(2);
  });

  it('rejects unknown assets without fetching or caching', async () => {
    const fetchMock = stubFetch([]);
    await expect(rt.Assets.LoadFile('outro', 'chapter')).rejects.toThrow('Asset "outro" (chapter) not found in manifest');
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it.each([
    ['Assets/Chapters/My Intro.oxcp', 'assets/chapters/my_intro.oxcp'],
    ['https://Example.com/Some File.json', 'https://Example.com/Some File.json'],
    ['data:application/json,{"A":1}', 'data:application/json,{"A":1}'],
  ])('requests %s as %s', async (url, requested) => {
    const fetchMock = stubFetch([() => Response.json({})]);
    await rt.Assets.LodeFileFromURL(url);
    expect(fetchMock).toHaveBeenCalledWith(requested);
  });
});

describe('logging', () => {
  it.each([
    ['V8 with a function', '    at onEnter (http://127.0.0.1:8080/assets/scenes/title.js:12:9)', 'title.js:12'],
    ['V8 without a function', '    at http://127.0.0.1:8080/main.js:40:3', 'main.js:40'],
    ['Gecko', 'onEnter@http://127.0.0.1:8080/assets/scenes/title.js:12:9', 'title.js:12'],
    ['WebKit top level', 'global code@http://localhost/sceneBase.js:7:1', 'sceneBase.js:7'],
    ['a file URL with a query', '    at x (file:///game/assets/scenes/a.js?v=2:3:4)', 'a.js?v=2:3'],
  ])('finds the caller in a %s frame', (_, frame, location) => {
    const stack = ['Error', '    at writeLog (http://h/store.js:30:20)', '    at log (http://h/store.js:44:2)', frame].join('\n');
    expect(rt.callerLocationOf(stack)).toBe(location);
  });

  it.each([
    ['no stack', undefined],
    ['only the logger itself', 'Error\n    at log (http://h/store.js:44:2)'],
    ['no location', 'Error\n    at Array.forEach (<anonymous>)\n    at native code'],
  ])('has no location with %s', (_, stack) => {
    expect(rt.callerLocationOf(stack)).toBeNull();
  });

  it('passes the level and the arguments to listeners in order until unregistered', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const seen: unknown[] = [];
    const first = (...args: unknown[]) => seen.push(['first', ...args]);
    rt.Logger.Register(first);
    rt.Logger.Register((...args: unknown[]) => seen.push(['second', ...args]));
    rt.log('a', 1);
    rt.Logger.Unregister(first);
    rt.logError('boom');
    rt.logWarning('careful');
    expect(seen).toEqual([
      ['first', 'log', ['a', 1]],
      ['second', 'log', ['a', 1]],
      ['second', 'error', ['boom']],
      ['second', 'warn', ['careful']],
    ]);
    expect(error).toHaveBeenCalledWith(expect.anything(), 'boom');
  });

  it('unregisters one copy of a log listener but every copy of a variable handler', () => {
    const heard: string[] = [];
    const listener = () => heard.push('log');
    const handle = () => heard.push('gold');
    for (let i = 0; i < 2; i++) {
      rt.Logger.Register(listener);
      rt.Store.Register('gold', handle);
    }
    rt.Logger.Unregister(listener);
    rt.Store.Unregister('gold', handle);
    heard.length = 0;
    rt.Store.Set('gold', 1);
    expect(heard).toEqual(['log']);
  });
});
