// The game's audio: one context, four volume buses into a master bus, streamed music and
// ambient loops with cross-fades, and decoded one-shot clips for sound effects and voice.
// A page opened from disk can neither fetch its clips nor hear media routed through the graph
// (every file is an origin of its own there), so it plays everything on media elements whose
// volume follows the buses; a clip that cannot be fetched or decoded elsewhere does the same.
const AudioManager = (() => {
  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  // Without Web Audio the game still runs, silently: `ctx` is null, nothing plays, and the
  // volumes are kept so that settings screens keep working.
  const ctx = AudioContextClass ? new AudioContextClass() : null;
  const createBus = () => (ctx ? ctx.createGain() : { gain: { value: 1 }, connect() {} });

  const master = createBus();
  if (ctx) master.connect(ctx.destination);
  const buses = { master };
  for (const name of ['music', 'sfx', 'ambient', 'voice']) {
    buses[name] = createBus();
    buses[name].connect(master);
  }

  const SETTINGS_KEY = 'audioSettings';
  const UNLOCK_WAIT_MS = 500;
  const FADE_STEP_MS = 50;
  const onDisk = typeof location !== 'undefined' && location.protocol === 'file:';
  // Media elements playing outside the graph: { el, bus, level, fading }.
  const elementPlayers = new Set();
  const BUS_NAMES = ['master', 'music', 'sfx', 'ambient', 'voice'];

  // name → promise of a decoded buffer; one fetch per clip however many plays overlap.
  const clips = new Map();
  const listeners = createEmitter();
  let currentMusic = null;
  let currentAmbient = null;

  // Script markup passes whatever it was given; anything that is not a number means "default".
  function fadeSeconds(fade) {
    if (fade === undefined || fade === null || fade === '') return 1;
    const seconds = Number(fade);
    return Number.isFinite(seconds) ? Math.max(0, seconds) : 1;
  }

  function clampVolume(value) {
    const volume = Number(value);
    if (Number.isNaN(volume)) return null;
    return Math.min(1, Math.max(0, volume));
  }

  // The present value is read before cancelling: cancelling a ramp in progress would otherwise
  // make a track that is still fading in jump back to its starting gain.
  function rampTo(param, target, seconds) {
    const now = ctx.currentTime;
    const present = param.value;
    param.cancelScheduledValues(now);
    param.setValueAtTime(present, now);
    param.linearRampToValueAtTime(target, now + seconds);
  }

  // ---- media elements outside the graph ----

  function applyVolume(player) {
    const volume = player.level * buses.master.gain.value * buses[player.bus].gain.value;
    player.el.volume = Math.min(1, Math.max(0, volume));
  }

  function elementPlayer(url, bus, level) {
    const el = new Audio();
    el.src = url;
    const player = { el, bus, level, fading: null };
    applyVolume(player);
    elementPlayers.add(player);
    return player;
  }

  function fadeElement(player, target, seconds) {
    clearInterval(player.fading);
    const from = player.level;
    const start = Date.now();
    const step = () => {
      const done = seconds > 0 ? Math.min(1, (Date.now() - start) / (seconds * 1000)) : 1;
      player.level = from + (target - from) * done;
      applyVolume(player);
      if (done === 1) clearInterval(player.fading);
    };
    player.fading = setInterval(step, FADE_STEP_MS);
    step();
  }

  function dropElement(player) {
    clearInterval(player.fading);
    elementPlayers.delete(player);
  }

  // ---- streamed tracks (music and ambient) ----

  function createTrack(asset, key, bus, crossOrigin) {
    if (onDisk) {
      const player = elementPlayer(asset.path, bus, 0);
      player.el.loop = true;
      return { el: player.el, player, key, released: false };
    }
    const el = new Audio();
    if (crossOrigin) el.crossOrigin = 'anonymous';
    el.loop = true;
    el.src = asset.path;
    const source = ctx.createMediaElementSource(el);
    const gain = ctx.createGain();
    gain.gain.value = 0;
    source.connect(gain);
    gain.connect(buses[bus]);
    return { el, source, gain, key, released: false };
  }

  function fadeTrack(track, target, seconds) {
    if (track.player) fadeElement(track.player, target, seconds);
    else rampTo(track.gain.gain, target, seconds);
  }

  // A track starts once the context runs: media elements refuse to play before the first
  // gesture, so one requested earlier waits for the unlock instead of failing. A track that was
  // replaced or stopped while waiting never starts.
  function startWhenRunning(track, fade, isCurrent, onPlayError) {
    ctx.resume().then(() => {
      if (track.released || !isCurrent(track)) return;
      if (!track.player) track.gain.gain.setValueAtTime(0, ctx.currentTime);
      const playing = track.el.play();
      if (playing && playing.catch) playing.catch(onPlayError);
      fadeTrack(track, 1, fade);
    });
  }

  // Fades a track out and frees its media element and nodes once the fade is over, so scenes
  // that swap loops never pile up media players.
  function fadeOutAndRelease(track, fade) {
    fadeTrack(track, 0, fade);
    setTimeout(() => releaseTrack(track), fade * 1000);
  }

  function releaseTrack(track) {
    track.released = true;
    track.el.pause();
    track.el.removeAttribute('src');
    track.el.load();
    if (track.player) {
      dropElement(track.player);
      return;
    }
    track.source.disconnect();
    track.gain.disconnect();
  }

  function PlayMusic(name, fade = 1) {
    log('Play music:', name);
    if (!ctx) return;
    const seconds = fadeSeconds(fade);
    if (currentMusic && currentMusic.key === name) return;
    const asset = Assets.Get(name, 'audio');
    if (!asset) {
      logWarning(`Music "${name}" not found`);
      return;
    }
    const track = createTrack(asset, name, 'music', true);
    startWhenRunning(
      track,
      seconds,
      (t) => t === currentMusic,
      (error) => logError('Audio Playback Error:', error),
    );
    if (currentMusic) fadeOutAndRelease(currentMusic, seconds);
    currentMusic = track;
    dispatch('MusicChanged', asset);
  }

  function StopMusic(fade = 1) {
    log('Stop music');
    if (!currentMusic) return;
    fadeOutAndRelease(currentMusic, fadeSeconds(fade));
    currentMusic = null;
    dispatch('MusicStopped', []);
  }

  function PlayAmbient(name, fade = 1) {
    log('Play ambient:', name);
    if (!ctx) return;
    const seconds = fadeSeconds(fade);
    if (currentAmbient && currentAmbient.key === name) return;
    const asset = Assets.Get(name, 'audio');
    if (!asset) {
      logWarning(`Ambient "${name}" not found`);
      return;
    }
    const track = createTrack(asset, name, 'ambient', false);
    startWhenRunning(
      track,
      seconds,
      (t) => t === currentAmbient,
      () => {},
    );
    if (currentAmbient) fadeOutAndRelease(currentAmbient, seconds);
    currentAmbient = track;
    dispatch('AmbientChanged', asset);
  }

  function StopAmbient(fade = 1) {
    log('Stop ambient');
    if (!currentAmbient) return;
    fadeOutAndRelease(currentAmbient, fadeSeconds(fade));
    currentAmbient = null;
    dispatch('AmbientStopped', []);
  }

  // ---- decoded clips (sound effects and voice) ----

  // Resolves to a decoded buffer, or to { url } for a clip played on a media element: from disk,
  // and when the fetch fails without an answer or the bytes do not decode. An HTTP error fails.
  function loadClip(name) {
    if (clips.has(name)) return clips.get(name);
    const asset = Assets.Get(name, 'audio');
    if (!asset) return Promise.resolve(null);
    const url = asset.path;
    const onElement = () => ({ url });
    const loading = onDisk
      ? Promise.resolve(onElement())
      : fetch(url).then((response) => {
          if (!response.ok) throw new Error(`Failed to load audio: ${url}`);
          return response
            .arrayBuffer()
            .then((bytes) => ctx.decodeAudioData(bytes))
            .catch(onElement);
        }, onElement);
    clips.set(name, loading);
    // A failed load is forgotten so that the next play tries again.
    loading.catch(() => {
      if (clips.get(name) === loading) clips.delete(name);
    });
    return loading;
  }

  // Sources started on a suspended context would all sound at once when it unlocks, so a clip
  // only waits for the unlock when it was asked for during a user gesture (the first click's own
  // sound, while the resume that click triggered completes); otherwise it is dropped.
  async function runningForClip() {
    if (ctx.state === 'running') return true;
    const activation = typeof navigator !== 'undefined' ? navigator.userActivation : undefined;
    if (!activation || !activation.isActive) return false;
    await Promise.race([ctx.resume(), new Promise((done) => setTimeout(done, UNLOCK_WAIT_MS))]);
    return ctx.state === 'running';
  }

  async function playClip(name, bus, kind) {
    if (!ctx) return;
    const buffer = await loadClip(name);
    if (!buffer) return;
    if (!(await runningForClip())) {
      log(`${kind} "${name}" skipped: audio is not running yet`);
      return;
    }
    if (buffer.url) {
      const player = elementPlayer(buffer.url, bus, 1);
      const done = () => dropElement(player);
      player.el.addEventListener('ended', done);
      player.el.addEventListener('error', done);
      const playing = player.el.play();
      if (playing && playing.catch) {
        playing.catch((error) => {
          done();
          logError('Audio Playback Error:', error);
        });
      }
    } else {
      const source = ctx.createBufferSource();
      source.buffer = buffer;
      source.connect(buses[bus]);
      source.start(0);
    }
    dispatch('SFXPlayed', name);
  }

  function PlaySFX(name) {
    log('Play SFX:', name);
    return playClip(name, 'sfx', 'SFX');
  }

  function PlayVoice(name) {
    log('Play voice:', name);
    return playClip(name, 'voice', 'Voice');
  }

  function Unload(name) {
    clips.delete(name);
  }

  // ---- audio registered at run time ----

  function RegisterAudio(name, url, type = 'sfx', options) {
    Assets.Register(name, 'audio', { path: url, type, kind: 'audio', key: name, name });
    const preload = Boolean(options && options.preload);
    if (preload && ctx && type !== 'music' && type !== 'ambient') {
      loadClip(name).catch((error) => logWarning('Audio preload failed:', name, error));
    }
  }

  const RegisterMusic = (name, url) => RegisterAudio(name, url, 'music');
  const RegisterAmbient = (name, url) => RegisterAudio(name, url, 'ambient');
  const RegisterVoice = (name, url) => RegisterAudio(name, url, 'voice');
  const RegisterSFX = (name, url) => RegisterAudio(name, url, 'sfx');

  // ---- volumes and settings ----

  function setBus(name, value) {
    const volume = clampVolume(value);
    if (volume === null) {
      logWarning(`Volume for ${name} is not a number:`, value);
      return;
    }
    buses[name].gain.value = volume;
    for (const player of elementPlayers) applyVolume(player);
  }

  function ApplySettings(settings) {
    if (!settings || typeof settings !== 'object') return;
    for (const name of BUS_NAMES) {
      if (settings[name] !== null && settings[name] !== undefined) setBus(name, settings[name]);
    }
  }

  function SaveSettings() {
    const settings = {};
    for (const name of BUS_NAMES) settings[name] = buses[name].gain.value;
    try {
      localStorage.setItem(SETTINGS_KEY, JSON.stringify(settings));
    } catch (error) {
      logWarning('Audio settings not saved:', error);
    }
  }

  function LoadSettings() {
    let saved;
    try {
      saved = localStorage.getItem(SETTINGS_KEY);
    } catch {
      return;
    }
    if (saved === null) {
      for (const name of BUS_NAMES) setBus(name, 1);
      return;
    }
    try {
      ApplySettings(JSON.parse(saved));
    } catch {
      // Unreadable settings are ignored; the buses keep their values.
    }
  }

  // ---- events ----

  const handlerFailed = (error, eventName) => logError(`AudioManager: "${eventName}" handler failed:`, error);
  const emptyHandler = (handler, eventName) => logWarning(`AudioManager: empty handler for "${eventName}"`);

  function dispatch(eventName, value) {
    return listeners.emitInTurn([eventName], [value, {}], handlerFailed, emptyHandler);
  }

  return {
    ctx,
    PlayMusic,
    StopMusic,
    PlayAmbient,
    StopAmbient,
    PlaySFX,
    PlayVoice,
    RegisterAudio,
    RegisterMusic,
    RegisterAmbient,
    RegisterVoice,
    RegisterSFX,
    SetMasterVolume: (v) => setBus('master', v),
    SetMusicVolume: (v) => setBus('music', v),
    SetSfxVolume: (v) => setBus('sfx', v),
    SetAmbientVolume: (v) => setBus('ambient', v),
    SetVoiceVolume: (v) => setBus('voice', v),
    GetMasterVolume: () => buses.master.gain.value,
    GetMusicVolume: () => buses.music.gain.value,
    GetSfxVolume: () => buses.sfx.gain.value,
    GetAmbientVolume: () => buses.ambient.gain.value,
    GetVoiceVolume: () => buses.voice.gain.value,
    ApplySettings,
    SaveSettings,
    LoadSettings,
    Register: (eventName, handler) => listeners.on(eventName, handler),
    Unregister: (eventName, handler) => listeners.off(eventName, handler),
    Unload,
  };
})();
