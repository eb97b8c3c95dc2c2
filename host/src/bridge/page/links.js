// External links (http, https, mailto, tel) open in the system's handler; the editor stays put.
// Runs after the page's own handlers, so a link the page already handled is left alone.
(() => {
  'use strict';
  const external = new Set(['http:', 'https:', 'mailto:', 'tel:']);
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0) return;
    const link = event.target instanceof Element ? event.target.closest('a[href]') : null;
    if (!link || link.hasAttribute('download')) return;
    let url;
    try {
      url = new URL(link.getAttribute('href'), document.baseURI);
    } catch {
      return;
    }
    if (!external.has(url.protocol)) return;
    event.preventDefault();
    window.__OSTREL_BRIDGE__.invoke('open_url', { url: url.href }).catch((error) => console.error(error));
  });
})();
