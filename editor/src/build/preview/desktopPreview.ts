import type { HostBridge } from '../../project/storage/hostBridge';
import { archiveFiles, forEachLimited } from './archive';
import { markPreviewStep } from './previewMarks';
import type { PreviewOptions } from './previewOptions';

/** The folder inside the host's temporary folder that the preview server serves. */
export const previewFolderName = 'ostrel-preview';
/** The label of the host window that shows the game. */
export const previewWindowLabel = 'game-preview';
// Enough writes in flight to hide the bridge's round trip without flooding the host.
const parallelWrites = 8;

/** True when `folder` is exactly the preview folder directly inside the temporary folder `temp`. */
export function isPreviewFolder(temp: string, folder: string): boolean {
  const parent = temp.replace(/[\\/]+$/, '');
  if (parent.length === 0) return false;
  return folder === `${parent}/${previewFolderName}` || folder === `${parent}\\${previewFolderName}`;
}

/**
 * Empties the preview folder so a scene or asset deleted from the project is not still served
 * from an earlier preview. The path is checked first, so no other folder can ever be removed.
 */
async function emptyPreviewFolder(bridge: HostBridge, temp: string, folder: string): Promise<void> {
  if (!isPreviewFolder(temp, folder)) throw new Error(`Refusing to clear "${folder}": it is not the preview folder`);
  if (await bridge.exists(folder)) await bridge.remove(folder, { recursive: true });
  await bridge.mkdir(folder, { recursive: true });
}

/**
 * Writes the archive's files below `folder`: all folders first, then the files a few at a time.
 * Paths are joined here with the folder's own separator rather than by a bridge call per file.
 */
async function unpack(bridge: HostBridge, archive: Blob, folder: string): Promise<void> {
  const separator = folder.charAt(folder.length - previewFolderName.length - 1);
  const below = (parts: readonly string[]) => [folder, ...parts].join(separator);
  const files = await archiveFiles(archive);
  const folders = new Set<string>();
  for (const file of files) {
    for (let depth = 1; depth < file.parts.length; depth++) folders.add(file.parts.slice(0, depth).join('/'));
  }
  // A parent sorts before its children, so plain (non-recursive) creation is enough.
  for (const relative of [...folders].sort()) await bridge.mkdir(below(relative.split('/')));
  await forEachLimited(files, parallelWrites, async (file) => {
    await bridge.writeFile(below(file.parts), await file.bytes());
  });
}

/**
 * Shows a built game in the host: unpacks it into the preview folder, has the host serve that
 * folder on a fresh loopback port and opens the preview window on it, replacing an earlier one.
 * Returns the port.
 */
export async function playOnDesktop(bridge: HostBridge, archive: Blob, options: PreviewOptions): Promise<number> {
  const temp = await bridge.tempDir();
  const folder = await bridge.join(temp, previewFolderName);
  await emptyPreviewFolder(bridge, temp, folder);
  await unpack(bridge, archive, folder);
  markPreviewStep('unpacked');
  const port = await bridge.command<number>('start_game_preview', { gameDir: folder });
  markPreviewStep('serving');
  if ((await bridge.listWindows()).includes(previewWindowLabel)) await bridge.closeWindow(previewWindowLabel);
  await bridge.createWindow({
    label: previewWindowLabel,
    url: `http://127.0.0.1:${port}/`,
    title: options.title,
    width: options.width,
    height: options.height,
    ...(options.background ? { background: options.background } : {}),
  });
  return port;
}

/** Stops the host's preview server; a failure is of no consequence and is ignored. */
export async function stopOnDesktop(bridge: HostBridge): Promise<void> {
  await bridge.command('stop_game_preview').catch(() => undefined);
}
