// The game page's bridge to the player: one frozen global whose invoke(operation, args) returns a
// promise, under the name the runtime already looks for. Calls travel as JSON text through the
// "ostrelPlayer" message handler with the per-run secret that only this closure holds; the player
// checks both the secret and that its own page is showing. Defined for the player's origin only.
(() => {
  'use strict';
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ostrelPlayer;
  if (!handler || window.__OSTREL_BRIDGE__ || window.location.origin !== '@@PAGE_ORIGIN@@') return;

  const secret = '@@BRIDGE_SECRET@@';
  const post = handler.postMessage.bind(handler);
  const stringify = JSON.stringify;

  async function invoke(operation, args = {}) {
    const reply = await post(stringify({ operation, args, secret }));
    return reply === undefined ? null : reply;
  }

  Object.defineProperty(window, '__OSTREL_BRIDGE__', {
    value: Object.freeze({ invoke }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();
