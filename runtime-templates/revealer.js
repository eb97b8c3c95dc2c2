// The Revealer: types a chapter's nodes into a text element, word by word and character by
// character, and carries out the markup's actions as it reaches them.
//
// Usage from a scene script:
//   Revealer.Init(textElement, { speed: 30 });          // base delay per character, in ms
//   Revealer.Register('OptionsReady', (e) => showChoices(e.options));
//   Revealer.Register('WaitingForClick', () => showClickHint());
//   const control = await Revealer.StartRevealChapter('chapter_key');
//   control.skip(); control.pause(); control.resume(); control.stop(); await control.promise;
//
// Clicks on the text's container skip the typing, continue after a click action, or follow a
// <link node_id> in the text; Space and Enter do the same as a click off a link. Needs the runtime core: createEmitter, Assets, Store, log, logWarning,
// logError, SceneManager and AudioManager.

const Revealer = (() => {
  // The story markup core, the same source the editor reads markup with. The build puts it here.
  const Markup = (() => {
    /* @@MARKUP_CORE@@ */
    return MarkupCore;
  })();

  const DEFAULT_SPEED = 30;

  // The base delay per character; 0 is a valid choice (no delay), only a missing value means 30.
  function baseSpeed() {
    return typeof options.speed === 'number' && options.speed >= 0 ? options.speed : DEFAULT_SPEED;
  }

  let chapter = null;
  let element = null;
  let options = {};
  let activeSkip = null;
  let activeCancel = null;
  let paused = false;
  let resumeResolve = null;
  let pendingClickResolve = null;
  // Event names come from markup; the emitter's table is a Map, so "constructor" finds no function.
  const listeners = createEmitter();
  // The click listener Init added, so a second Init replaces it instead of adding another.
  let clickBinding = null;

  /* ---------- events ---------- */

  // A handler that throws is reported and the others still run: one broken handler must not
  // stall the story.
  function handlerFailed(error, name) {
    logError(`[Revealer] Handler for "${name}" failed:`, error);
  }

  function emptyHandler(handler, name) {
    if (handler === null || handler === undefined) logWarning('Revealer: null handler for', name);
    else handlerFailed(new TypeError('handler is not a function'), name);
  }

  // The handlers share one event object and are awaited in turn.
  function dispatch(name, extra) {
    return listeners.emitInTurn([name], [Object.assign({ name, args: [], kwargs: {} }, extra)], handlerFailed, emptyHandler);
  }

  function releaseClick() {
    const release = pendingClickResolve;
    pendingClickResolve = null;
    if (release) release();
  }

  function releaseResume() {
    const release = resumeResolve;
    resumeResolve = null;
    if (release) release();
  }

  async function pauseGate() {
    while (paused) await new Promise((resolve) => (resumeResolve = resolve));
  }

  /* ---------- markup ---------- */

  function markupContext(locals) {
    return {
      lookup: (name) => (Object.prototype.hasOwnProperty.call(locals, name) ? locals[name] : Store.Get(name)),
      assign: (name, value) => Store.Set(name, value),
      assignLocal: (name, value) => {
        locals[name] = value;
      },
      log: (...args) => log(...args),
      warn: (...args) => logWarning(...args),
    };
  }

  // Expands logic, or reports a node whose logic ran past the markup's budgets and gives it no
  // tokens: the reveal still runs its events, so the scene goes on instead of waiting forever.
  function expandOrReport(tokens, locals, where) {
    try {
      return Markup.expandLogic(tokens, markupContext(locals));
    } catch (error) {
      if (!(error instanceof Markup.MarkupLimitError)) throw error;
      logError(`[Revealer] ${where}: ${error.message}`);
      return [];
    }
  }

  // Fade times and other numeric arguments: absent or not a number means "not given".
  function numberArgument(value) {
    if (value === undefined || String(value).trim() === '') return undefined;
    const number = Number(value);
    return Number.isNaN(number) ? undefined : number;
  }

  // Calls a manager without waiting; a rejected promise is reported rather than left unhandled.
  function fireAndReport(what, call) {
    try {
      const result = call();
      if (result && typeof result.then === 'function') result.then(undefined, (error) => logError(what, error));
    } catch (error) {
      logError(what, error);
    }
  }

  /* ---------- one reveal ---------- */

  // What one reveal is doing:
  //   scheduled      until its run starts
  //   typing         word by word, character by character
  //   skipping       typing without delays, until the next click wait
  //   awaitingClick  at a click action, from its SectionEnd until the click (a skip asked for
  //                  meanwhile is dropped: the click ends skipping anyway)
  //   cancelled      a newer reveal or stop() ended it; its run stops at the next step
  //   finished       the finishing sequence has begun; reached once, from any other state
  // The pause flag is not among them: it is shared by every reveal and their control objects.
  function reveal(tokens) {
    const stack = [element];
    const collected = [];
    let speed = baseSpeed();
    let state = 'scheduled';
    let delayTimer = null;
    let delayResolve = null;
    let resolveDone;
    const promise = new Promise((resolve) => (resolveDone = resolve));

    function endDelay() {
      clearTimeout(delayTimer);
      const release = delayResolve;
      delayResolve = null;
      if (release) release();
    }

    // No timer at all for a zero delay: at speed 0 a long node must not crawl at the browser's
    // minimum timer interval.
    function wait(ms) {
      if (!(ms > 0)) return null;
      return new Promise((resolve) => {
        delayResolve = resolve;
        delayTimer = setTimeout(() => {
          delayResolve = null;
          resolve();
        }, ms);
      });
    }

    // A cancelled reveal stops at its next step, and one that finished via stop() was cancelled.
    const ended = () => state === 'cancelled' || state === 'finished';

    const cancel = () => {
      if (state !== 'finished') state = 'cancelled';
      endDelay();
    };

    const skip = () => {
      if (state === 'scheduled' || state === 'typing') state = 'skipping';
      endDelay();
    };

    // Finished text goes into the last text node of the current span, so the element holds few nodes.
    function appendText(text) {
      const parent = stack[stack.length - 1];
      const last = parent.lastChild;
      if (last && last.nodeType === 3) last.appendData(text);
      else parent.appendChild(document.createTextNode(text));
    }

    function styleSpan(classes, args) {
      const span = document.createElement('span');
      for (const name of classes) span.classList.add(name);
      span.style.display = 'inline-block';
      if (args !== undefined) span.dataset.args = args;
      return span;
    }

    function openTag(token) {
      if (token.closing) {
        if (stack.length > 1) stack.pop();
        return;
      }
      const className = 'style-' + token.name;
      // Class names cannot hold white space; such a tag still opens a span, unstyled.
      const span = styleSpan(/\s/.test(className) ? [] : [className], token.payload.length ? token.payload.join(' ') : undefined);
      stack[stack.length - 1].appendChild(span);
      stack.push(span);
    }

    // After a clearing click action the open styles continue in fresh spans.
    function clearAndReopen() {
      element.replaceChildren();
      for (let k = 1; k < stack.length; k++) {
        const old = stack[k];
        const span = styleSpan(Array.from(old.classList), old.dataset.args);
        stack[k - 1].appendChild(span);
        stack[k] = span;
      }
    }

    async function revealWord(text) {
      // With nothing to watch and nothing to wait for, the steps of a word are invisible.
      if (state === 'skipping' || (!(speed > 0) && !listeners.has('OnTextCharPlace'))) {
        appendText(text);
        return;
      }
      const characters = Array.from(text);
      const wrapper = document.createElement('span');
      wrapper.setAttribute('style', 'display:inline-block;white-space:nowrap');
      const shown = document.createElement('span');
      const hidden = document.createElement('span');
      hidden.style.visibility = 'hidden';
      const shownText = document.createTextNode('');
      const hiddenText = document.createTextNode(text);
      shown.appendChild(shownText);
      hidden.appendChild(hiddenText);
      wrapper.append(shown, hidden);
      stack[stack.length - 1].appendChild(wrapper);
      for (let i = 0; i <= characters.length; i++) {
        if (state !== 'typing') break;
        await dispatch('OnTextCharPlace', { char: characters[i] });
        shownText.data = characters.slice(0, i).join('');
        hiddenText.data = characters.slice(i).join('');
        if (i < characters.length) {
          const delay = wait(speed);
          if (delay) await delay;
          if (paused) await pauseGate();
        }
      }
      wrapper.remove();
      if (!ended()) appendText(text);
    }

    async function clickAction(name) {
      state = 'awaitingClick';
      await dispatch('SectionEnd');
      await dispatch('WaitingForClick');
      await new Promise((resolve) => (pendingClickResolve = resolve));
      if (state === 'awaitingClick') state = 'typing';
      await dispatch('SectionStart');
      if (name !== 'AwaitClick' && !ended()) clearAndReopen();
    }

    async function runAction(raw) {
      const action = Markup.parseAction(raw);
      const { name, args, kwargs } = action;
      switch (name) {
        case 'SetCharacter':
        case 'UnsetCharacter':
        case 'UnsetCharacterAll':
          // The scene resumes the reveal once the portrait is in place.
          paused = true;
          dispatch(name, { args, kwargs });
          return;
        case 'AwaitClick':
        case 'ClickClear':
        case 'AwaitClickClear':
          await clickAction(name);
          return;
        case 'Pause': {
          const seconds = parseFloat(args[0]);
          if (state !== 'skipping') {
            const delay = wait((seconds ? seconds : 1) * 1000);
            if (delay) await delay;
          }
          return;
        }
        case 'TextSpeed': {
          const multiplier = parseFloat(args[0]);
          if (multiplier > 0) speed = baseSpeed() / multiplier;
          return;
        }
        case 'AutoLink':
          Revealer.RevealNode(args[0]);
          return;
        case 'SwitchScene':
          if (!args[0]) logError('No scene name provided for SwitchScene action.');
          else {
            fireAndReport('[Revealer] SwitchScene failed:', () =>
              SceneManager.SwitchScene(args[0], numberArgument(args[1]), numberArgument(args[2])),
            );
          }
          return;
        case 'LinkOption':
          collected.push({ id: args[0], text: args.length > 1 ? args[1] : args[0] });
          return;
        case 'Music':
        case 'Ambient':
          if (!args[0]) logError(`No audio key provided for ${name} action.`);
          else {
            const play = name === 'Music' ? 'PlayMusic' : 'PlayAmbient';
            fireAndReport(`[Revealer] ${name} failed:`, () => AudioManager[play](args[0], numberArgument(args[1])));
          }
          return;
        case 'StopMusic':
        case 'StopAmbient':
          fireAndReport(`[Revealer] ${name} failed:`, () => AudioManager[name](numberArgument(args[0])));
          return;
        case 'SFX':
        case 'Voice':
          if (!args[0]) logError(`No audio key provided for ${name} action.`);
          else fireAndReport(`[Revealer] ${name} failed:`, () => AudioManager['Play' + name](args[0]));
          return;
        default:
          dispatch(name, { args, kwargs });
      }
    }

    async function finish() {
      if (state === 'finished') return;
      state = 'finished';
      if (activeSkip === skip) activeSkip = null;
      await dispatch('SectionEnd');
      await dispatch('NodeEnd');
      if (collected.length) await dispatch('OptionsReady', { options: collected });
      resolveDone();
    }

    async function run() {
      if (state === 'scheduled') state = 'typing';
      if (!ended()) activeSkip = skip;
      await dispatch('NodeStart');
      await dispatch('SectionStart');
      for (const token of tokens) {
        if (ended()) break;
        if (paused) await pauseGate();
        // A reveal released from its pause by a newer one must not write into the new text.
        if (ended()) break;
        switch (token.type) {
          case 'tag':
            openTag(token);
            break;
          case 'space':
            appendText(token.text);
            break;
          case 'word':
            await revealWord(token.text);
            break;
          case 'action':
            await runAction(token.text);
            break;
          default:
            break; // comments
        }
      }
      await finish();
    }

    activeCancel = cancel;
    setTimeout(run, 0);

    return {
      promise,
      skip,
      stop() {
        cancel();
        releaseClick();
        paused = false;
        releaseResume();
        finish();
      },
      pause() {
        paused = true;
        endDelay();
      },
      resume() {
        paused = false;
        releaseResume();
      },
      isPaused: () => paused,
    };
  }

  /* ---------- chapters ---------- */

  async function startChapter(value, requestedAs) {
    if (typeof value === 'string' && value !== '') return Revealer.StartRevealChapterByID(value);
    if (!value) {
      logError(`[Revealer] Chapter "${String(value)}" not provided.`);
      return undefined;
    }
    chapter = value;
    const nodes = Array.isArray(value.nodes) ? value.nodes : [];
    const start = nodes.find((node) => node && node.isStartNode === true);
    if (!start) {
      logError(`[Revealer] Chapter "${requestedAs !== undefined ? requestedAs : value.id}" has no start node.`);
      return undefined;
    }
    return Revealer.RevealNode(start.id);
  }

  async function loadAndStart(load, requestedAs) {
    let loaded = null;
    try {
      loaded = await load();
    } catch (error) {
      logError(`[Revealer] Chapter "${requestedAs}" failed to load:`, error);
    }
    chapter = loaded;
    return startChapter(loaded, requestedAs);
  }

  // What a click on the text does when it is not on a link: continue past a click wait, or skip
  // the typing. Says whether it did anything.
  function advance() {
    if (pendingClickResolve) releaseClick();
    else if (!paused && activeSkip) activeSkip();
    else return false;
    return true;
  }

  function onClick(event) {
    const link = event.target && event.target.closest ? event.target.closest('.style-link') : null;
    if (link) Revealer.RevealNode(link.dataset.args);
    else advance();
  }

  // Space and Enter are the keyboard's click, so players without a pointer can read on. A key
  // meant for a focused control (a choice, a slider) or held down is left alone.
  const ADVANCE_KEYS = new Set(['Space', 'Enter', 'NumpadEnter']);
  const CONTROLS = 'button, a[href], input, select, textarea, [contenteditable], [role="button"]';
  let keysBound = false;

  function onKeyDown(event) {
    if (!ADVANCE_KEYS.has(event.code) || event.repeat || event.defaultPrevented) return;
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    if (event.target && event.target.closest && event.target.closest(CONTROLS)) return;
    if (!clickBinding || !clickBinding.isConnected) return;
    // Space would also scroll the page.
    if (advance()) event.preventDefault();
  }

  return {
    Init(target, initOptions = {}) {
      element = target;
      options = initOptions || {};
      element.classList.add('style-base');
      if (clickBinding) clickBinding.removeEventListener('click', onClick);
      clickBinding = options.container || element.parentElement;
      if (clickBinding) clickBinding.addEventListener('click', onClick);
      if (!keysBound) document.addEventListener('keydown', onKeyDown);
      keysBound = true;
    },

    Register(eventName, handler) {
      listeners.on(eventName, handler);
    },

    Unregister(eventName, handler) {
      listeners.off(eventName, handler);
    },

    unregisterAll(eventName) {
      listeners.clear(eventName);
    },

    StartRevealChapter(value) {
      return startChapter(value, undefined);
    },

    StartRevealChapterByID(key) {
      return loadAndStart(() => Assets.LoadFile(key, 'chapter'), key);
    },

    StartRevealChapterByPath(path) {
      return loadAndStart(() => Assets.LodeFileFromURL(path), path);
    },

    RevealNode(id) {
      if (activeCancel) activeCancel();
      activeCancel = null;
      releaseClick();
      paused = false;
      releaseResume();
      const nodes = chapter && Array.isArray(chapter.nodes) ? chapter.nodes : [];
      const node = nodes.find((candidate) => candidate && candidate.id === id);
      if (!node) {
        logError(`[Revealer] Node "${id}" not found.`);
        return undefined;
      }
      const locals = options.variables || {};
      // Logic is expanded once, before anything shows: all sets of a node apply at its start.
      const tokens = expandOrReport(Markup.tokenise(node.content || ''), locals, `Node "${id}"`);
      element.replaceChildren();
      activeSkip = null;
      return reveal(tokens);
    },

    Pause() {
      paused = true;
    },

    Unpause() {
      paused = false;
      releaseResume();
    },

    IsPaused() {
      return paused;
    },

    Tokenise(source) {
      return Markup.tokenise(source);
    },

    // The holder's `value` is the local variable table; loop variables are written into it.
    ProcessLogic(tokens, holder) {
      const target = holder || {};
      if (!target.value) target.value = {};
      return expandOrReport(tokens, target.value, 'Logic');
    },
  };
})();
