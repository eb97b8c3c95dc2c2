// Runs on the game preview site (another origin than the editor's): takes a built game's files
// from the editor that framed it, and puts them in the cache that game-preview-sw.js serves on
// this origin. Messages from any other origin, or not from the framing page, are ignored.
(function () {
  'use strict';
  var CACHE_NAME = 'game-preview-active';
  var base = new URL('.', location.href);

  function editorOrigins() {
    var meta = document.querySelector('meta[name="ostrel-editor-origins"]');
    var listed = ((meta && meta.getAttribute('content')) || '').split(/\s+/).filter(Boolean);
    if (listed.length) return listed;
    var loopback = ['127.0.0.1', 'localhost', '[::1]'];
    var port = Number(location.port);
    if (location.protocol !== 'http:' || loopback.indexOf(location.hostname) < 0 || !(port > 1)) return [];
    return ['http://' + location.hostname + ':' + (port - 1)];
  }

  var allowed = editorOrigins();
  if (window.parent === window || !allowed.length) return;

  function reply(origin, message) {
    window.parent.postMessage(message, origin);
  }

  // Only a path inside this folder may become a key, so a message cannot touch other entries.
  function keyFor(path) {
    if (typeof path !== 'string' || !path || path.indexOf('\\') >= 0) return null;
    var key = new URL(path, base);
    return key.origin === base.origin && key.pathname.indexOf(base.pathname) === 0 && !key.search && !key.hash ? key.href : null;
  }

  function fill(files) {
    if (!Array.isArray(files)) return Promise.reject(new Error('no file list'));
    var entries = files.map(function (file) {
      var key = file && keyFor(file.path);
      if (!key || typeof file.type !== 'string' || !(file.body instanceof ArrayBuffer)) {
        throw new Error('bad file entry: ' + String(file && file.path));
      }
      return { key: key, type: file.type, body: file.body };
    });
    return caches.open(CACHE_NAME).then(function (cache) {
      return cache
        .keys()
        .then(function (stale) {
          return Promise.all(
            stale.map(function (request) {
              return cache.delete(request);
            }),
          );
        })
        .then(function () {
          return Promise.all(
            entries.map(function (entry) {
              return cache.put(entry.key, new Response(entry.body, { headers: { 'Content-Type': entry.type } }));
            }),
          );
        });
    });
  }

  window.addEventListener('message', function (event) {
    if (allowed.indexOf(event.origin) < 0 || event.source !== window.parent) return;
    var data = event.data;
    if (!data || data.type !== 'ostrel-preview-fill' || typeof data.id !== 'string') return;
    Promise.resolve()
      .then(function () {
        return fill(data.files);
      })
      .then(
        function () {
          reply(event.origin, { type: 'ostrel-preview-filled', id: data.id });
        },
        function (error) {
          reply(event.origin, { type: 'ostrel-preview-failed', id: data.id, message: String((error && error.message) || error) });
        },
      );
  });

  // Ready once this origin's worker is active, so the game's first request is already served by it.
  navigator.serviceWorker
    .register(new URL('game-preview-sw.js', base))
    .then(function () {
      return navigator.serviceWorker.ready;
    })
    .then(function () {
      allowed.forEach(function (origin) {
        reply(origin, { type: 'ostrel-preview-ready' });
      });
    })
    .catch(function (error) {
      console.warn('game-preview service worker registration failed:', error);
    });
})();
