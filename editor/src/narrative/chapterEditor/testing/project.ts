/** Opens a project kept in a real temporary folder, as the desktop edition does, for the chapter editor's tests. */
import { join } from 'node:path';
import { useProjectStore } from '../../../project/projectStore';
import { DesktopBackend } from '../../../project/storage/desktopBackend';
import { createFolderBridge, MemoryStorage } from '../../../project/storage/testing/folderBridge';

/** Opens `<scope>/<name>` in the active pinia's project store. */
export async function openFolderProject(scope: string, name = 'Game'): Promise<void> {
  const backend = new DesktopBackend(createFolderBridge(scope), new MemoryStorage());
  await backend.openProject(join(scope, name));
  await useProjectStore().openProject(backend);
}
