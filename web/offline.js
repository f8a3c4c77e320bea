// Registers the site's service worker (sw.js), which keeps the site usable
// offline once it has been visited. Browsers offer service workers only on
// secure origins (https, or this machine).
if ('serviceWorker' in navigator && window.isSecureContext) {
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  });
}
