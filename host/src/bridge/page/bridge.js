// The desktop bridge: one frozen global whose invoke(operation, args) returns a promise.
// Calls travel as JSON text through the "ostrel" message handler; file bodies travel as raw
// bytes to the host's loopback file server, so a 100 MB file is never turned into JSON. The host
// fills in the server's address and the per-run secrets, and injects this script into the main
// frame only. The raw handler is visible to every frame, so the host refuses a message without
// the secret that only this closure holds; what it calls is taken before any page script runs.
(() => {
  'use strict';
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ostrel;
  if (!handler || window.__OSTREL_BRIDGE__) return;

  const fileServer = '@@FILE_SERVER@@';
  const fileToken = '@@FILE_TOKEN@@';
  const secret = '@@BRIDGE_SECRET@@';
  const post = handler.postMessage.bind(handler);
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const asError = (reason) => new Error(typeof reason === 'string' ? reason : (reason && reason.message) || String(reason));

  async function viaFileServer(method, path, body) {
    if (typeof path !== 'string') throw new Error(`${method === 'GET' ? 'read_file' : 'write_file'}: missing string argument "path"`);
    const response = await fetch(`${fileServer}?path=${encodeURIComponent(path)}`, {
      method,
      body,
      cache: 'no-store',
      headers: { 'X-Ostrel-Token': fileToken },
    });
    if (!response.ok) throw new Error(await response.text());
    return method === 'GET' ? response.arrayBuffer() : null;
  }

  function asBytes(bytes) {
    if (bytes instanceof Uint8Array || bytes instanceof ArrayBuffer) return bytes;
    if (ArrayBuffer.isView(bytes)) return new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    if (Array.isArray(bytes)) return new Uint8Array(bytes);
    throw new Error('write_file: argument "bytes" must be bytes');
  }

  async function invoke(operation, args = {}) {
    if (operation === 'read_file') return viaFileServer('GET', args.path);
    if (operation === 'write_file') return viaFileServer('POST', args.path, asBytes(args.bytes));
    let reply;
    try {
      reply = await post(stringify({ operation, args, secret }));
    } catch (reason) {
      throw asError(reason);
    }
    return parse(reply);
  }

  Object.defineProperty(window, '__OSTREL_BRIDGE__', {
    value: Object.freeze({ invoke }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();
