import { onBeforeUnmount, shallowRef, watch, type Ref } from 'vue';
import { useProjectStore } from '../../../project/projectStore';

/**
 * Temporary URLs for the pictures on screen: made when a picture comes into view, released as
 * soon as it leaves (or the list unmounts), so a folder of thousands holds only a screenful.
 */
export function useThumbnails(paths: Ref<readonly string[]>) {
  const project = useProjectStore();
  const urls = shallowRef<ReadonlyMap<string, string>>(new Map());
  const held = new Map<string, string>();
  const pending = new Set<string>();
  let wanted = new Set<string>();
  let scheduled = false;

  function publish() {
    if (scheduled) return;
    scheduled = true;
    // One update per frame, however many pictures finished loading in it.
    requestAnimationFrame(() => {
      scheduled = false;
      urls.value = new Map(held);
    });
  }

  // A few reads at a time, newest wishes first: while scrolling fast, pictures that already left
  // the view are never read at all.
  const queue: string[] = [];
  let running = 0;
  const parallel = 4;

  function request(path: string) {
    pending.add(path);
    queue.push(path);
    pump();
  }

  function pump() {
    while (running < parallel && queue.length) {
      const path = queue.pop()!;
      if (!wanted.has(path)) {
        pending.delete(path);
        continue;
      }
      running++;
      void make(path).finally(() => {
        running--;
        pump();
      });
    }
  }

  async function make(path: string) {
    let url: string | null;
    try {
      url = await project.getFileUrl(path.split('/'));
    } catch {
      url = null;
    } finally {
      pending.delete(path);
    }
    if (!url) return;
    if (!wanted.has(path)) {
      project.revokeFileUrl(url);
      return;
    }
    held.set(path, url);
    publish();
  }

  watch(
    paths,
    (next) => {
      wanted = new Set(next);
      let changed = false;
      for (const [path, url] of held) {
        if (wanted.has(path)) continue;
        project.revokeFileUrl(url);
        held.delete(path);
        changed = true;
      }
      for (const path of wanted) if (!held.has(path) && !pending.has(path)) request(path);
      if (changed) publish();
    },
    { immediate: true },
  );

  onBeforeUnmount(() => {
    wanted = new Set();
    queue.length = 0;
    for (const url of held.values()) project.revokeFileUrl(url);
    held.clear();
  });

  return urls;
}
