// The page's first script: the listener lists that the other runtime files keep their events in, and the
// commands a scene script can give the page or, inside the desktop player, the native window.

/**
 * Named lists of handlers behind the managers' Register and Unregister. Handlers run in registration order,
 * from a copy of the list, so one that registers or unregisters a handler (itself included) changes only later
 * runs. A handler registered twice runs twice.
 */
function createEmitter() {
  const lists = new Map();
  const handlers = (name) => (lists.get(name) || []).slice();

  return {
    on(name, handler) {
      const list = lists.get(name);
      if (list) list.push(handler);
      else lists.set(name, [handler]);
    },
    // Every occurrence, or with `firstOnly` the earliest.
    off(name, handler, firstOnly = false) {
      const list = lists.get(name) || [];
      for (let i = list.indexOf(handler); i >= 0; i = list.indexOf(handler, i)) {
        list.splice(i, 1);
        if (firstOnly) return;
      }
    },
    clear(name) {
      lists.delete(name);
    },
    has(name) {
      return (lists.get(name) || []).length > 0;
    },
    // Synchronous: a handler that throws stops the run and reaches the caller.
    emit(name, ...args) {
      for (const handler of handlers(name)) handler(...args);
    },
    // The handlers of each name in turn, each awaited before the next. One that throws or rejects goes to
    // `failed` and the rest still run; an entry that is no function goes to `empty`, or is passed over.
    // Both hear the name too, so they need not be made anew for every dispatch.
    async emitInTurn(names, args, failed, empty) {
      for (const name of names) {
        for (const handler of handlers(name)) {
          if (typeof handler !== 'function') {
            if (empty) empty(handler, name);
            continue;
          }
          try {
            await handler(...args);
          } catch (error) {
            failed(error, name);
          }
        }
      }
    },
  };
}

const Application = (() => {
  // The desktop player injects this bridge; an ordinary browser has none.
  const bridge = () => {
    const injected = window.__OSTREL_BRIDGE__;
    return typeof injected?.invoke === 'function' ? injected : null;
  };

  // Commands are fire-and-forget: a refusal by the shell is not the script's concern.
  function send(operation, args) {
    Promise.resolve(bridge().invoke(operation, args)).catch(() => {});
  }

  function IsFullscreen() {
    return Boolean(document.fullscreenElement);
  }

  function EnterFullscreen() {
    if (bridge()) send('set_fullscreen', { fullscreen: true });
    else document.documentElement.requestFullscreen?.()?.catch(() => {});
  }

  function ExitFullscreen() {
    if (bridge()) send('set_fullscreen', { fullscreen: false });
    else if (document.fullscreenElement) document.exitFullscreen?.()?.catch(() => {});
  }

  return {
    GetPlatform: () => (bridge() ? 'desktop' : 'web'),
    Quit() {
      if (bridge()) send('exit', { code: 0 });
      else window.close();
    },
    Restart() {
      window.location.reload();
    },
    EnterFullscreen,
    ExitFullscreen,
    ToggleFullscreen() {
      if (IsFullscreen()) ExitFullscreen();
      else EnterFullscreen();
    },
    IsFullscreen,
    OpenURL(url) {
      if (bridge()) send('open_external', { path: url });
      else window.open(url, '_blank', 'noopener,noreferrer');
    },
  };
})();
