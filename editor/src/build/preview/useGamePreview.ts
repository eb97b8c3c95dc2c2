import { reactive, readonly } from 'vue';
import { useAppSettingsStore } from '../../project/settings/appSettings';
import { isEmbeddedInItch } from '../../project/storage/environment';
import { hostBridge } from '../../project/storage/hostBridge';
import { playInBrowser } from './browserPreview';
import { playOnDesktop, stopOnDesktop } from './desktopPreview';
import type { PreviewOptions } from './previewOptions';

/** The frame above the editor that shows a browser preview in embedded mode. */
export interface InlinePreviewState {
  open: boolean;
  url: string;
  title: string;
  width: number;
  height: number;
}

// One inline preview per editor page.
const inline = reactive<InlinePreviewState>({ open: false, url: '', title: '', width: 960, height: 600 });

/** Shows a built game: in the host's preview window on the desktop, in a pop-up or the inline frame in a browser. */
async function play(archive: Blob, options: PreviewOptions): Promise<void> {
  const bridge = hostBridge();
  if (bridge) {
    await playOnDesktop(bridge, archive, options);
    return;
  }
  const mode = isEmbeddedInItch() ? 'embedded' : useAppSettingsStore().gamePreviewMode;
  const shown = await playInBrowser(archive, options, mode);
  if (shown.shown === 'inline') Object.assign(inline, { open: true, url: shown.url, ...options });
}

/** Stops the host's preview server; in a browser there is nothing to stop. */
async function stop(): Promise<void> {
  const bridge = hostBridge();
  if (bridge) await stopOnDesktop(bridge);
}

/** Closing clears the address, which unloads the game. */
function closeInlinePreview(): void {
  inline.open = false;
  inline.url = '';
}

export function useGamePreview() {
  return { play, stop, inlinePreview: readonly(inline), closeInlinePreview };
}
