/**
 * Project archives and packs as the author meets them: the main menu's "Export Project" and
 * "Import Pack", the file manager's "Export as Pack", with their dialogs. The archives
 * themselves are made and read by the build's shared code, as the hub and the command line do.
 */
import { creditsFileName, creditsForDialog, creditsText, type PackCredits } from '../../build/packs/credits';
import { KeyedError } from '../../project/keyedError';
import type { ProjectPath } from '../../project/paths';
import { useProjectStore } from '../../project/projectStore';
import { saveBlob } from '../../project/storage/download';
import { showErrorDialog, showOpenDialog } from '../dialogs/dialogService';
import { chooseFiles } from '../fileManager/view/osFiles';
import { useFileManagerStore } from '../fileManager/store';
import { t } from '../i18n';
import { askPackCredits } from './creditsDialog';

/** A failure's text: keyed failures translated, any other by its message. */
function reason(error: unknown): string {
  if (error instanceof KeyedError) return t(error.text.key, error.text.values ?? {});
  return (error as Error)?.message || t('packs.errors.unknown');
}

/** Lists a folder afresh wherever the file manager shows it. */
async function refreshShown(folder: ProjectPath): Promise<void> {
  const files = useFileManagerStore();
  await files.refreshFolder(folder);
  await files.list();
}

/** "Export Project": the whole project as "<project name>.ostrel". */
export async function exportOpenProject(save: (blob: Blob, name: string) => void = saveBlob): Promise<void> {
  const project = useProjectStore();
  try {
    if (!project.backend) throw new KeyedError({ key: 'packs.errors.notOpen' });
    const { projectArchiveDownload } = await import('../../build/archive/archiveDownloads');
    const download = await projectArchiveDownload(project.backend, project.projectName);
    save(download.blob, download.fileName);
  } catch (error) {
    console.error('export project:', error);
    await showErrorDialog(t('packs.export.failedTitle'), reason(error));
  }
}

/** "Export as Pack" on a folder: the credits dialog, the record written into the folder, then the download. */
export async function exportFolderAsPack(folder: ProjectPath, save: (blob: Blob, name: string) => void = saveBlob): Promise<void> {
  const project = useProjectStore();
  try {
    if (!project.backend) throw new KeyedError({ key: 'packs.errors.notOpen' });
    const creditsPath = [...folder, creditsFileName];
    const existing = await project.readFileText(creditsPath);
    const start = creditsForDialog(
      existing,
      {
        folderName: folder[folder.length - 1] ?? '',
        author: project.readProjectSettings('project.author', ''),
        generativeAIUsed: project.readProjectSettings('project.generativeAIUsed', false),
      },
      Date.now(),
    );
    const record = await askPackCredits(start);
    if (!record) return;
    await project.saveFile(creditsPath, creditsText(record));
    const { packDownload } = await import('../../build/archive/archiveDownloads');
    const download = await packDownload(project.backend, folder);
    save(download.blob, download.fileName);
    await refreshShown(folder);
  } catch (error) {
    console.error('export pack:', error);
    await showErrorDialog(t('packs.export.failedTitle'), reason(error));
  }
}

/** What the author is told once a pack is in. */
export function importedMessage(folder: string, credits: PackCredits | null): { title: string; message: string } {
  if (!credits) return { title: t('packs.import.importedTitle'), message: t('packs.import.noCredits', { folder }) };
  return {
    title: t('packs.import.packImportedTitle'),
    message: t('packs.import.withCredits', {
      name: credits.name || folder,
      author: credits.author || t('packs.import.unknownAuthor'),
      folder,
    }),
  };
}

/** "Import Pack": a chosen ".ox-pack" or ".zip" unpacked into a new folder below "assets". */
export async function chooseAndImportPack(): Promise<void> {
  const [file] = await chooseFiles('.ox-pack,.zip');
  if (!file) return;
  const project = useProjectStore();
  let shown;
  try {
    if (!project.backend) throw new KeyedError({ key: 'packs.errors.notOpen' });
    const { importPack } = await import('../../build/packs/packImport');
    const imported = await importPack(project.backend, file, file.name);
    await project.rebuildFileMetas();
    await refreshShown(['assets']).catch(() => undefined);
    shown = importedMessage(imported.folder, imported.credits);
  } catch (error) {
    console.error('import pack:', error);
    await showErrorDialog(t('packs.import.failedTitle'), reason(error));
    return;
  }
  await showOpenDialog({ title: shown.title, message: shown.message, variant: 'info', actions: [{ label: t('dialog.ok'), value: 'ok' }] });
}
