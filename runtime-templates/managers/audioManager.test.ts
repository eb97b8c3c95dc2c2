import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadRuntimeScript } from '../testing/loadScript';
import { FakeAudioContext, FakeMediaElement, memoryStorage } from '../testing/fakeAudio';
import { makeAssets, recordingLog, runtimeEmitter, type ManifestEntry } from '../testing/runtimeGlobals';

const audio = (key: string, folder = 'music'): ManifestEntry => ({
  name: `${key}.ogg`,
  key,
  path: `assets/audio/${folder}/${key}.ogg`,
  kind: 'audio',
  type: folder,
});
const manifest = [audio('forest'), audio('castle'), audio('rain', 'ambient'), audio('wind', 'ambient'), audio('click', 'sfx')];

type Fetch = (url: string) => Promise<{ ok: boolean; status?: number; arrayBuffer(): Promise<ArrayBuffer> }>;
const okFetch: Fetch = async () => ({ ok: true, arrayBuffer: async () => new ArrayBuffer(8) });

function setup({
  storage = memoryStorage(),
  fetch = vi.fn(okFetch),
  window = { AudioContext: FakeAudioContext } as object,
  userActivation = { isActive: false },
  protocol = 'http:',
} = {}) {
  FakeMediaElement.created = [];
  const logs = recordingLog();
  const Assets = makeAssets(manifest);
  const manager = loadRuntimeScript('managers/audioManager.js', 'AudioManager', {
    window,
    Audio: FakeMediaElement,
    navigator: { userActivation },
    location: { protocol },
    localStorage: storage,
    fetch,
    Assets,
    createEmitter: runtimeEmitter(),
    ...logs.globals,
  });
  const ctx = manager.ctx as FakeAudioContext;
  const events: [string, unknown, unknown][] = [];
  for (const name of ['MusicChanged', 'MusicStopped', 'AmbientChanged', 'AmbientStopped', 'SFXPlayed']) {
    manager.Register(name, (value: unknown, extra: unknown) => void events.push([name, value, extra]));
  }
  const [master, music, sfx, ambient, voice] = ctx?.gains ?? [];
  return {
    manager,
    ctx,
    logs,
    events,
    fetch,
    Assets,
    storage,
    buses: { master, music, sfx, ambient, voice },
  };
}

const settle = () => vi.advanceTimersByTimeAsync(0);
const elementFor = (key: string) => FakeMediaElement.created.find((el) => el.history[0]?.includes(`/${key}.ogg`))!;

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('music', () => {
  it('cross-fades to a new track and releases the old one after the fade', async () => {
    const { manager, ctx, events, buses } = setup();
    ctx.unlock();
    manager.PlayMusic('forest');
    await settle();
    const forest = FakeMediaElement.created[0]!;
    expect(forest).toMatchObject({ loop: true, crossOrigin: 'anonymous', paused: false });
    const forestGain = ctx.trackGain(forest);
    expect(forestGain.outputs).toEqual([buses.music]);
    expect([forestGain.gain.valueAt(0), forestGain.gain.valueAt(0.5), forestGain.gain.valueAt(1)]).toEqual([0, 0.5, 1]);

    ctx.currentTime = 5;
    manager.PlayMusic('castle', 2);
    await settle();
    const castle = elementFor('castle');
    const castleGain = ctx.trackGain(castle);
    expect([forestGain.gain.valueAt(5), forestGain.gain.valueAt(6), forestGain.gain.valueAt(7)]).toEqual([1, 0.5, 0]);
    expect([castleGain.gain.valueAt(5), castleGain.gain.valueAt(6), castleGain.gain.valueAt(7)]).toEqual([0, 0.5, 1]);
    // The buses are never faded.
    expect(buses.music.gain.events).toEqual([]);

    await vi.advanceTimersByTimeAsync(1999);
    expect(forest.paused).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(forest).toMatchObject({ paused: true, src: '', loads: 1 });
    expect(forestGain.disconnected).toBe(true);
    expect(ctx.mediaSources[0]!.disconnected).toBe(true);
    expect(castle.paused).toBe(false);
    expect(events.map(([name, value]) => [name, (value as ManifestEntry).key])).toEqual([
      ['MusicChanged', 'forest'],
      ['MusicChanged', 'castle'],
    ]);
  });

  it('fades out a track that is still fading in from where it is', async () => {
    const { manager, ctx } = setup();
    ctx.unlock();
    manager.PlayMusic('forest', 4);
    await settle();
    ctx.currentTime = 1;
    manager.PlayMusic('castle', 1);
    const forestGain = ctx.trackGain(elementFor('forest'));
    expect([forestGain.gain.valueAt(1), forestGain.gain.valueAt(1.5), forestGain.gain.valueAt(2)]).toEqual([0.25, 0.125, 0]);
  });

  it('does nothing for the key already playing', async () => {
    const { manager, ctx, events } = setup();
    ctx.unlock();
    manager.PlayMusic('forest');
    manager.PlayMusic('forest');
    await settle();
    expect(FakeMediaElement.created).toHaveLength(1);
    expect(events.filter(([name]) => name === 'MusicChanged')).toHaveLength(1);
  });

  it('waits for the context to be unlocked, and only the latest request starts', async () => {
    const { manager, ctx } = setup();
    manager.PlayMusic('forest');
    manager.PlayMusic('castle');
    await vi.advanceTimersByTimeAsync(3000);
    expect(FakeMediaElement.created.every((el) => el.paused)).toBe(true);

    ctx.currentTime = 3;
    ctx.unlock();
    await settle();
    const castle = elementFor('castle');
    expect(castle.paused).toBe(false);
    expect([ctx.trackGain(castle).gain.valueAt(3), ctx.trackGain(castle).gain.valueAt(4)]).toEqual([0, 1]);
    const forest = elementFor('forest');
    expect(forest).toMatchObject({ paused: true, src: '' });
  });

  it('keeps playing the current track when the name is unknown, and logs playback refusals', async () => {
    const { manager, ctx, logs, events } = setup();
    ctx.unlock();
    manager.PlayMusic('forest');
    await settle();
    manager.PlayMusic('nowhere');
    await settle();
    expect(logs.texts('warn')).toEqual(['Music "nowhere" not found']);
    expect(elementFor('forest').paused).toBe(false);
    expect(ctx.trackGain(elementFor('forest')).gain.valueAt(10)).toBe(1);

    const refused = new Error('NotAllowedError');
    FakeMediaElement.refusal = refused;
    try {
      manager.PlayMusic('castle');
      await settle();
    } finally {
      FakeMediaElement.refusal = null;
    }
    expect(logs.lines.filter((l) => l.level === 'error')).toEqual([{ level: 'error', args: ['Audio Playback Error:', refused] }]);
    // The refused track stays current: asking for it again changes nothing.
    manager.PlayMusic('castle');
    expect(events.filter(([name]) => name === 'MusicChanged')).toHaveLength(2);
  });

  it.each([
    ['absent', undefined, 1],
    ['a number', 0.5, 0.5],
    ['numeric text', '2', 2],
    ['a sound key from markup', 'forest', 1],
    ['null', null, 1],
    ['negative', -3, 0],
  ])('StopMusic with a fade that is %s fades for the right time', async (_, fade, seconds) => {
    const { manager, ctx, events } = setup();
    ctx.unlock();
    manager.PlayMusic('forest', 0);
    await settle();
    ctx.currentTime = 10;
    manager.StopMusic(fade);
    const el = elementFor('forest');
    expect(ctx.trackGain(el).gain.valueAt(10 + seconds)).toBe(0);
    if (seconds > 0) expect(ctx.trackGain(el).gain.valueAt(10 + seconds / 2)).toBeCloseTo(0.5);
    await vi.advanceTimersByTimeAsync(seconds * 1000);
    expect(el).toMatchObject({ paused: true, src: '' });
    expect(events.at(-1)).toEqual(['MusicStopped', [], {}]);
  });

  it('StopMusic without music does nothing', async () => {
    const { manager, events } = setup();
    manager.StopMusic();
    await settle();
    expect(events).toEqual([]);
  });
});

describe('ambient loops', () => {
  it('releases a replaced loop after its fade and starts the new one', async () => {
    const { manager, ctx, events, buses } = setup();
    ctx.unlock();
    manager.PlayAmbient('rain');
    await settle();
    const rain = elementFor('rain');
    expect(rain).toMatchObject({ paused: false, loop: true, crossOrigin: null });
    expect(ctx.trackGain(rain).outputs).toEqual([buses.ambient]);

    manager.PlayAmbient('wind', 2);
    await vi.advanceTimersByTimeAsync(2000);
    expect(rain).toMatchObject({ paused: true, src: '' });
    expect(ctx.trackGain(rain).disconnected).toBe(true);
    expect(elementFor('wind').paused).toBe(false);
    expect(events.map(([name]) => name)).toEqual(['AmbientChanged', 'AmbientChanged']);
  });

  it('stops one loop while a new one starts within the fade, pausing only the stopped one', async () => {
    const { manager, ctx, events } = setup();
    ctx.unlock();
    manager.PlayAmbient('rain');
    await settle();
    manager.StopAmbient();
    await vi.advanceTimersByTimeAsync(400);
    manager.PlayAmbient('wind');
    await vi.advanceTimersByTimeAsync(2000);
    expect(elementFor('rain').paused).toBe(true);
    expect(elementFor('wind').paused).toBe(false);
    expect(events.map(([name, value]) => [name, value])).toContainEqual(['AmbientStopped', []]);
  });

  it('starts a loop requested before the unlock once the context runs', async () => {
    const { manager, ctx } = setup();
    manager.PlayAmbient('rain');
    await settle();
    expect(elementFor('rain').paused).toBe(true);
    ctx.unlock();
    await settle();
    expect(elementFor('rain').paused).toBe(false);
  });

  it('warns about unknown loops', () => {
    const { manager, logs } = setup();
    manager.PlayAmbient('storm');
    expect(logs.texts('warn')).toEqual(['Ambient "storm" not found']);
  });
});

describe('sound effects and voice', () => {
  it('fetches and decodes each clip once, and plays every request through its bus', async () => {
    const { manager, ctx, fetch, events, buses } = setup();
    ctx.unlock();
    await Promise.all([manager.PlaySFX('click'), manager.PlaySFX('click')]);
    await manager.PlayVoice('click');
    expect(fetch).toHaveBeenCalledTimes(1);
    expect(fetch).toHaveBeenCalledWith('assets/audio/sfx/click.ogg');
    expect(ctx.bufferSources.map((s) => [s.outputs[0], s.startedAt])).toEqual([
      [buses.sfx, 0],
      [buses.sfx, 0],
      [buses.voice, 0],
    ]);
    expect(events.filter(([name]) => name === 'SFXPlayed').map(([, value]) => value)).toEqual(['click', 'click', 'click']);

    manager.Unload('click');
    await manager.PlaySFX('click');
    expect(fetch).toHaveBeenCalledTimes(2);
  });

  it('fails on an HTTP error without caching it, so the next play retries', async () => {
    const fetch = vi
      .fn(okFetch)
      .mockImplementationOnce(async () => ({ ok: false, status: 404, arrayBuffer: async () => new ArrayBuffer(0) }));
    const { manager, ctx } = setup({ fetch });
    ctx.unlock();
    await expect(manager.PlaySFX('click')).rejects.toThrow('Failed to load audio: assets/audio/sfx/click.ogg');
    await manager.PlaySFX('click');
    expect(fetch).toHaveBeenCalledTimes(2);
    expect(ctx.bufferSources).toHaveLength(1);
    expect(FakeMediaElement.created).toEqual([]);
  });

  it.each([
    ['fetch gets no answer', () => Promise.reject(new TypeError('Failed to fetch')), undefined],
    ['the bytes do not decode', okFetch, () => Promise.reject(new DOMException('Unable to decode audio data'))],
  ])('plays the clip on a media element when %s, at the bus volume', async (_, fetchImpl, decode) => {
    const fetch = vi.fn(fetchImpl as Fetch);
    const { manager, ctx, events } = setup({ fetch });
    if (decode) ctx.decodeAudioData = decode;
    ctx.unlock();
    manager.SetSfxVolume(0.5);
    manager.SetMasterVolume(0.5);
    await manager.PlaySFX('click');
    expect(ctx.bufferSources).toEqual([]);
    const [el] = FakeMediaElement.created;
    expect(el).toMatchObject({ src: 'assets/audio/sfx/click.ogg', paused: false, volume: 0.25 });
    expect(events.map(([name]) => name)).toEqual(['SFXPlayed']);
  });

  it('drops clips played while the context is locked instead of queueing them', async () => {
    const { manager, ctx, events, logs } = setup();
    await manager.PlaySFX('click');
    ctx.unlock();
    expect(ctx.bufferSources).toHaveLength(0);
    expect(events).toEqual([]);
    expect(logs.texts('log')).toContain('SFX "click" skipped: audio is not running yet');
  });

  it('lets a clip asked for during the unlocking gesture wait for the unlock, briefly', async () => {
    const userActivation = { isActive: false };
    const { manager, ctx, events, logs } = setup({ userActivation });
    await manager.PlaySFX('click'); // no gesture: dropped, but the clip is loaded now

    userActivation.isActive = true;
    const firstClick = manager.PlaySFX('click');
    await vi.advanceTimersByTimeAsync(100);
    ctx.unlock();
    await firstClick;
    expect(ctx.bufferSources).toHaveLength(1);
    expect(events.map(([name]) => name)).toEqual(['SFXPlayed']);

    // A gesture that does not unlock audio in time does not leave the clip waiting.
    const locked = setup({ userActivation });
    const waiting = locked.manager.PlaySFX('click');
    await vi.advanceTimersByTimeAsync(500);
    await waiting;
    locked.ctx.unlock();
    await settle();
    expect(locked.ctx.bufferSources).toHaveLength(0);
    expect(locked.logs.texts('log')).toContain('SFX "click" skipped: audio is not running yet');
    expect(logs.texts('log').filter((t) => t.includes('skipped'))).toHaveLength(1);
  });

  it('plays nothing and logs nothing more for unknown names', async () => {
    const { manager, ctx, logs, fetch } = setup();
    ctx.unlock();
    await manager.PlaySFX('boom');
    expect(fetch).not.toHaveBeenCalled();
    expect(logs.lines).toEqual([{ level: 'log', args: ['Play SFX:', 'boom'] }]);
  });

  it('uses audio registered at run time, ahead of a manifest clip of the same name', async () => {
    const { manager, ctx, fetch, Assets } = setup();
    ctx.unlock();
    manager.RegisterSFX('click', 'https://cdn.example/click.wav');
    expect(Assets.Get('click', 'audio')).toEqual({
      path: 'https://cdn.example/click.wav',
      type: 'sfx',
      kind: 'audio',
      key: 'click',
      name: 'click',
    });
    await manager.PlaySFX('click');
    expect(fetch).toHaveBeenCalledWith('https://cdn.example/click.wav');

    manager.RegisterAudio('ding', 'ding.wav', 'voice', { preload: true });
    manager.RegisterAudio('theme', 'theme.ogg', 'music', { preload: true });
    expect(fetch.mock.calls.map(([url]) => url)).toEqual(['https://cdn.example/click.wav', 'ding.wav']);
  });
});

describe('opened from disk', () => {
  // From file: a page can fetch nothing, and media routed through the graph is silent.
  const onDisk = () => setup({ protocol: 'file:' });

  it('plays music on a plain element whose volume follows its fade and the buses', async () => {
    const { manager, ctx, events } = onDisk();
    ctx.unlock();
    manager.SetMusicVolume(0.5);
    manager.PlayMusic('forest', 2);
    await settle();
    const forest = FakeMediaElement.created[0]!;
    expect(forest).toMatchObject({ src: 'assets/audio/music/forest.ogg', loop: true, crossOrigin: null, paused: false, volume: 0 });
    expect(ctx.mediaSources).toEqual([]);
    await vi.advanceTimersByTimeAsync(1000);
    expect(forest.volume).toBeCloseTo(0.25);
    await vi.advanceTimersByTimeAsync(1000);
    expect(forest.volume).toBeCloseTo(0.5);
    manager.SetMasterVolume(0.4);
    expect(forest.volume).toBeCloseTo(0.2);

    manager.StopMusic(1);
    await vi.advanceTimersByTimeAsync(500);
    expect(forest.volume).toBeCloseTo(0.1);
    await vi.advanceTimersByTimeAsync(500);
    expect(forest).toMatchObject({ paused: true, src: '', loads: 1 });
    // A released element no longer follows the buses.
    manager.SetMasterVolume(1);
    expect(forest.volume).toBeCloseTo(0);
    expect(events.map(([name]) => name)).toEqual(['MusicChanged', 'MusicStopped']);
  });

  it('plays clips on elements without fetching, each at its bus volume until it ends', async () => {
    const { manager, ctx, fetch, events } = onDisk();
    ctx.unlock();
    manager.SetVoiceVolume(0.3);
    await manager.PlaySFX('click');
    await manager.PlayVoice('click');
    expect(fetch).not.toHaveBeenCalled();
    expect(ctx.bufferSources).toEqual([]);
    const [sfx, voice] = FakeMediaElement.created;
    expect([sfx!.volume, voice!.volume, voice!.paused]).toEqual([1, 0.3, false]);
    voice!.emit('ended');
    manager.SetSfxVolume(0.6);
    manager.SetVoiceVolume(1);
    expect([sfx!.volume, voice!.volume]).toEqual([0.6, 0.3]);
    expect(events.map(([name]) => name)).toEqual(['SFXPlayed', 'SFXPlayed']);
  });

  it('drops clips while audio is locked, as in a served page', async () => {
    const { manager, logs } = onDisk();
    await manager.PlaySFX('click');
    expect(FakeMediaElement.created).toEqual([]);
    expect(logs.texts('log')).toContainEqual(expect.stringContaining('skipped'));
  });
});

describe('volumes and settings', () => {
  it.each([
    ['SetMusicVolume', 1.7, 'GetMusicVolume', 1],
    ['SetSfxVolume', -3, 'GetSfxVolume', 0],
    ['SetVoiceVolume', '0.25', 'GetVoiceVolume', 0.25],
    ['SetAmbientVolume', 0.4, 'GetAmbientVolume', 0.4],
    ['SetMasterVolume', 'loud', 'GetMasterVolume', 1],
  ])('%s(%s) leaves the bus at %s', (setter, value, getter, expected) => {
    const { manager } = setup();
    manager[setter](value);
    expect(manager[getter]()).toBe(expected);
  });

  it('saves the five buses and restores them in a new page', () => {
    const storage = memoryStorage();
    const first = setup({ storage }).manager;
    first.SetMasterVolume(0.9);
    first.SetMusicVolume(0.5);
    first.SetVoiceVolume(0);
    first.SaveSettings();
    expect(JSON.parse(storage.getItem('audioSettings')!)).toEqual({
      master: 0.9,
      music: 0.5,
      sfx: 1,
      ambient: 1,
      voice: 0,
    });

    const second = setup({ storage }).manager;
    second.LoadSettings();
    expect([second.GetMasterVolume(), second.GetMusicVolume(), second.GetVoiceVolume()]).toEqual([0.9, 0.5, 0]);
  });

  it.each([
    ['nothing saved', null, { master: 1, music: 1, sfx: 1, ambient: 1, voice: 1 }],
    ['only music saved', '{"music":0.3}', { master: 0.2, music: 0.3, sfx: 0.2, ambient: 0.2, voice: 0.2 }],
    ['music saved out of range', '{"music":4,"sfx":null}', { master: 0.2, music: 1, sfx: 0.2, ambient: 0.2, voice: 0.2 }],
    ['unreadable text', '{"music":', { master: 0.2, music: 0.2, sfx: 0.2, ambient: 0.2, voice: 0.2 }],
  ])('LoadSettings with %s', (_, saved, expected) => {
    const storage = memoryStorage(saved === null ? {} : { audioSettings: saved });
    const { manager } = setup({ storage });
    for (const bus of ['Master', 'Music', 'Sfx', 'Ambient', 'Voice']) manager[`Set${bus}Volume`](0.2);
    manager.LoadSettings();
    expect({
      master: manager.GetMasterVolume(),
      music: manager.GetMusicVolume(),
      sfx: manager.GetSfxVolume(),
      ambient: manager.GetAmbientVolume(),
      voice: manager.GetVoiceVolume(),
    }).toEqual(expected);
  });
});

describe('events', () => {
  it('runs handlers one after another, skips empty entries and unregisters every copy', async () => {
    const { manager, ctx, logs } = setup();
    ctx.unlock();
    const order: string[] = [];
    const slow = async () => {
      order.push('slow start');
      await new Promise((resolve) => setTimeout(resolve, 50));
      order.push('slow end');
    };
    const fast = () => void order.push('fast');
    const gone = () => void order.push('gone');
    manager.Register('MusicChanged', slow);
    manager.Register('MusicChanged', undefined);
    manager.Register('MusicChanged', fast);
    manager.Register('MusicChanged', gone);
    manager.Register('MusicChanged', gone);
    manager.Unregister('MusicChanged', gone);
    manager.PlayMusic('forest');
    await vi.advanceTimersByTimeAsync(100);
    expect(order).toEqual(['slow start', 'slow end', 'fast']);
    expect(logs.texts('warn')).toEqual(['AudioManager: empty handler for "MusicChanged"']);
  });
});

it('runs silently without Web Audio, keeping the volumes', async () => {
  const storage = memoryStorage({ audioSettings: '{"music":0.4}' });
  const { manager, fetch, events } = setup({ storage, window: {} });
  expect(manager.ctx).toBeNull();
  manager.LoadSettings();
  manager.SetSfxVolume(2);
  expect([manager.GetMusicVolume(), manager.GetSfxVolume()]).toEqual([0.4, 1]);
  manager.PlayMusic('forest');
  manager.PlayAmbient('rain');
  manager.StopMusic();
  await manager.PlaySFX('click');
  manager.RegisterAudio('ding', 'ding.wav', 'sfx', { preload: true });
  expect(FakeMediaElement.created).toEqual([]);
  expect(fetch).not.toHaveBeenCalled();
  expect(events).toEqual([]);
});
