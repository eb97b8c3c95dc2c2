// The prototype of every compiled scene: the start and exit hooks, scene-local variables and the
// helpers that scripts call on the scene's nodes (visibility, input, states, animators, particles).

window.scenes = window.scenes || {};

const BLOCKED_EVENTS = [
  'click',
  'mousedown',
  'mouseup',
  'mousemove',
  'mouseenter',
  'mouseleave',
  'mouseover',
  'mouseout',
  'pointerdown',
  'pointerup',
  'pointermove',
];
// Animator frame loops fire at most this many skipped cycles after a long pause (a hidden tab).
const MAX_CATCHUP_CYCLES = 1000;

/* ---------- helpers every node gets ---------- */

// One shared function, so that enableEvents removes exactly what disableEvents added.
function blockNodeEvent(event) {
  event.stopPropagation();
  event.preventDefault();
}

const visibilityHelpers = {
  hide() {
    this.classList.add('ox-hidden');
  },
  show() {
    this.classList.remove('ox-hidden');
  },
  isHidden() {
    return this.classList.contains('ox-hidden');
  },
  toggleVisibility() {
    this.classList.toggle('ox-hidden');
  },
  disableEvents() {
    this.style.pointerEvents = 'none';
    this.dataset.hoverDisabled = 'true';
    for (const type of BLOCKED_EVENTS) this.addEventListener(type, blockNodeEvent, true);
  },
  enableEvents() {
    this.style.pointerEvents = '';
    delete this.dataset.hoverDisabled;
    for (const type of BLOCKED_EVENTS) this.removeEventListener(type, blockNodeEvent, true);
  },
};

/* ---------- states: classes "<base>--<state>" ---------- */

const stateHelpers = {
  getState() {
    const prefix = `${this._oxBaseClass}--`;
    for (const name of this.classList) if (name.startsWith(prefix)) return name.slice(prefix.length);
    return null;
  },
  setState(state, repeat = true) {
    const base = this._oxBaseClass;
    if (!repeat && this.getState() === state) return Promise.resolve();
    this._oxStateChange?.finish();
    for (const name of [...this.classList]) if (name.startsWith(`${base}--`)) this.classList.remove(name);
    if (!state) {
      logError(`Invalid state: ${state} on ${base}`);
      return Promise.resolve();
    }
    // Reading layout makes the browser drop the old style, so re-adding a class restarts it.
    void this.offsetWidth;
    this.classList.add(`${base}--${state}`);
    if (getComputedStyle(this).animationName === 'none') return Promise.resolve();
    return waitForOwnAnimation(this);
  },
};

// Resolves when this element's own animation ends or is cancelled, never on a child's. Where the
// animation objects are available they are watched directly: the "animationcancel" of the run that
// a restart replaced arrives after the new run has started and must not end it.
function waitForOwnAnimation(element) {
  // CSS animations only (transitions have no animationName), and not those that ended earlier.
  const running = element.getAnimations?.().filter((animation) => 'animationName' in animation && animation.playState !== 'finished');
  // A name without @keyframes never starts, so nothing would ever end.
  if (running && running.length === 0) return Promise.resolve();
  return new Promise((resolve) => {
    const change = {
      finish() {
        element.removeEventListener('animationend', onEvent);
        element.removeEventListener('animationcancel', onEvent);
        if (element._oxStateChange === change) element._oxStateChange = null;
        resolve();
      },
    };
    function onEvent(event) {
      if (event.target === element) change.finish();
    }
    if (running) {
      for (const animation of running) animation.finished.then(change.finish, change.finish);
    } else {
      element.addEventListener('animationend', onEvent);
      element.addEventListener('animationcancel', onEvent);
    }
    element._oxStateChange = change;
  });
}

/* ---------- animators: classes "<base>--playing-<clip id>" plus event markers ---------- */

/** Calls the markers whose time lies in (from, to], cycle by cycle, for a clip of `duration` ms. */
function fireAnimatorMarkers(markers, duration, from, to) {
  if (!(duration > 0) || to <= from) return;
  const fire = (start, end) => {
    for (const marker of markers) {
      const at = marker.time * duration;
      if (start < at && at <= end) marker.fire();
    }
  };
  const firstCycle = Math.floor(from / duration);
  const lastCycle = Math.floor(to / duration);
  const endInLast = to - lastCycle * duration;
  if (firstCycle === lastCycle) return fire(from - firstCycle * duration, endInLast);
  if (lastCycle - firstCycle > MAX_CATCHUP_CYCLES) return fire(0, endInLast);
  fire(from - firstCycle * duration, duration);
  for (let cycle = firstCycle + 1; cycle < lastCycle; cycle++) fire(0, duration);
  // An end exactly on a cycle boundary was the previous cycle's end, handled above.
  if (endInLast > 0) fire(0, endInLast);
}

function stopMarkerLoop(element) {
  const animator = element._oxAnimator;
  if (animator?.frame) cancelAnimationFrame(animator.frame);
  if (animator) animator.frame = 0;
}

function startMarkerLoop(element, clipId, fromElapsed) {
  stopMarkerLoop(element);
  const animator = (element._oxAnimator ??= { clipId: null, frame: 0, start: 0, processed: 0 });
  animator.clipId = clipId;
  const events = element.__oxanimEvents?.[clipId];
  if (!events?.markers?.length || !(events.durationMs > 0)) return;
  const cap = events.iterationCount === 'infinite' ? Infinity : events.durationMs * events.iterationCount;
  animator.start = performance.now() - fromElapsed;
  animator.processed = fromElapsed;
  const tick = (now) => {
    const elapsed = Math.min(now - animator.start, cap);
    fireAnimatorMarkers(events.markers, events.durationMs, animator.processed, elapsed);
    animator.processed = Math.max(animator.processed, elapsed);
    animator.frame = elapsed < cap ? requestAnimationFrame(tick) : 0;
  };
  animator.frame = requestAnimationFrame(tick);
}

function clearPlayingClasses(element) {
  const prefix = `${element._oxBaseClass}--playing-`;
  for (const name of [...element.classList]) if (name.startsWith(prefix)) element.classList.remove(name);
}

function resolveClipId(element, clip) {
  if (clip === undefined || clip === null) return element.dataset.animatorDefaultClip || null;
  let clips = {};
  try {
    clips = JSON.parse(element.dataset.animatorClips || '{}');
  } catch {
    // A broken clip map leaves only ids usable.
  }
  return Object.hasOwn(clips, clip) ? clips[clip] : String(clip);
}

function playClip(element, clipId) {
  clearPlayingClasses(element);
  // A clip played after pause() should run, not start frozen.
  element.style.removeProperty('--oxanim-play-state');
  void element.offsetWidth;
  element.classList.add(`${element._oxBaseClass}--playing-${clipId}`);
  startMarkerLoop(element, clipId, 0);
}

const animatorHelpers = {
  play(clip) {
    const clipId = resolveClipId(this, clip);
    if (clipId) playClip(this, clipId);
  },
  pause() {
    this.style.setProperty('--oxanim-play-state', 'paused');
    const animator = this._oxAnimator;
    if (animator?.frame) {
      stopMarkerLoop(this);
      animator.pausedAt = animator.processed;
    }
  },
  resume() {
    this.style.removeProperty('--oxanim-play-state');
    const animator = this._oxAnimator;
    if (animator?.pausedAt !== undefined) {
      startMarkerLoop(this, animator.clipId, animator.pausedAt);
      delete animator.pausedAt;
    }
  },
  stop() {
    clearPlayingClasses(this);
    this.style.removeProperty('--oxanim-play-state');
    stopMarkerLoop(this);
    if (this._oxAnimator) delete this._oxAnimator.pausedAt;
  },
  restart(clip) {
    const clipId = clip === undefined || clip === null ? this._oxAnimator?.clipId : resolveClipId(this, clip);
    if (clipId) playClip(this, clipId);
  },
};

const particleHelpers = {
  start() {
    this._particleEngine?.start();
  },
  stop() {
    this._particleEngine?.stop();
  },
  pause() {
    this._particleEngine?.pause();
  },
  resume() {
    this._particleEngine?.resume();
  },
  burst(n) {
    this._particleEngine?.burst(n);
  },
};

/* ---------- the prototype ---------- */

window.scenes.sceneBase = {
  vars: {},
  dom: null,
  root: null,
  attachedScenes: Object.freeze([]),

  render() {
    return document.createElement('div');
  },

  // Compiled scenes bring their own; this one serves scenes written by hand in a script.
  async onMounted(root) {
    this.root = root;
    this.attachedScenes = [];
    this.dom = { root };
    this._setupDomHelpers();
  },

  onUnmounted() {
    this.onExit?.();
    if (!this.dom) return;
    for (const scene of this.attachedScenes) scene.onUnmounted?.();
    this.dom.root?.remove();
    this.dom = null;
  },

  startAttachedScenes() {
    this.onEnter?.();
    for (const scene of this.attachedScenes) scene.startAttachedScenes?.();
    this.onStart?.();
  },

  getLocalVar(id, defaultValue) {
    if (Object.hasOwn(this.vars, id)) return this.vars[id];
    return defaultValue === undefined ? null : defaultValue;
  },

  setLocalVar(id, value) {
    // Never write into the prototype's shared table.
    if (!Object.hasOwn(this, 'vars')) this.vars = { ...this.vars };
    this.vars[id] = value;
  },

  _setupDomHelpers() {
    for (const element of Object.values(this.dom ?? {})) {
      if (!(element instanceof Element)) continue;
      Object.assign(element, visibilityHelpers);
      const baseClass = [...element.classList].find((name) => name.startsWith('scene-'));
      if (!baseClass) continue;
      element._oxBaseClass = baseClass;
      Object.assign(element, stateHelpers);
      if (element.dataset.animator === 'true') Object.assign(element, animatorHelpers);
      if (element.dataset.particles === 'true') Object.assign(element, particleHelpers);
    }
  },
};
