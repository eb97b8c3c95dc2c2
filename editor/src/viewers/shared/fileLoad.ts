import { onBeforeUnmount, shallowRef } from 'vue';

/** Every viewer goes idle → loading → ready or error, and starts over with another file. */
export type LoadState = 'idle' | 'loading' | 'ready' | 'error';

/**
 * Holds the one temporary URL a viewer shows and releases it when it is replaced or the window
 * closes, so no viewer leaks the bytes of a file it no longer shows.
 */
export function useHeldUrl(release: (url: string) => void) {
  const url = shallowRef<string | null>(null);
  function hold(next: string | null) {
    if (url.value && url.value !== next) release(url.value);
    url.value = next;
  }
  onBeforeUnmount(() => hold(null));
  return { url, hold };
}

/**
 * Guards a load against a newer one: each load takes a ticket, and only the newest ticket may
 * change the viewer's state once its awaits return (a quick second file must not be overwritten
 * by a slow first one).
 */
export function loadTickets() {
  let newest = 0;
  return {
    take(): () => boolean {
      const ticket = ++newest;
      return () => ticket === newest;
    },
  };
}
