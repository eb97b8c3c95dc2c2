/**
 * Story import as the author meets it: a chosen file read, imported into the open project, the
 * question before a chapter is replaced, and the report (or the reason nothing was written).
 */
import { useProjectStore } from '../../project/projectStore';
import { newEntry } from '../../project/registry/registry';
import { t } from '../../shell/i18n';
import { showConfirmDialog, showErrorDialog, showOpenDialog } from '../../shell/dialogs/dialogService';
import { MAX_STORY_BYTES, type ImportReport } from './importReport';
import { chooseFiles } from '../../shell/fileManager/view/osFiles';
import { importStory, isTooLarge, type StoryImportOutcome, type StoryImportPorts } from './importStory';
import { acceptedFiles, type StoryFileKind } from './storyFiles';

type Translate = (key: string, named?: Record<string, unknown>) => string;

/** The import's way to the open project's files: written through its queue, kept in its registry. */
export function projectImportPorts(project: ReturnType<typeof useProjectStore>): StoryImportPorts {
  const backend = () => {
    if (!project.backend) throw new Error('No project open');
    return project.backend;
  };
  return {
    exists: (path) => backend().fileExists(path),
    async write(path, text) {
      await project.writeDocument(path, text);
      if (!project.getFileMeta(path.join('/'))) await project.updateMeta(newEntry(path));
    },
    rebuildRegistry: async () => void (await project.rebuildFileMetas()),
    confirmReplace: (path) =>
      showConfirmDialog(t('storyImport.replace.title'), t('storyImport.replace.message', { path: path.join('/') }), {
        confirmLabel: t('storyImport.replace.confirm'),
        danger: true,
      }),
  };
}

/** Longer lists are cut here in the report; the count says how many there are. */
const LISTED = 12;

function listed<T>(title: string, items: readonly T[], line: (item: T) => string, translate: Translate): string[] {
  if (items.length === 0) return [];
  const shown = items.slice(0, LISTED).map((item) => `  • ${line(item)}`);
  if (items.length > LISTED) shown.push(`  ${translate('storyImport.report.more', { n: items.length - LISTED })}`);
  return ['', title, ...shown];
}

/** The report's text: counts first, then what the author may want to fix. */
export function reportMessage(outcome: Extract<StoryImportOutcome, { status: 'imported' }>, translate: Translate): string {
  const report: ImportReport = outcome.report;
  const units = report.format === 'renpy' ? 'storyImport.report.labels' : 'storyImport.report.passages';
  const lines = [translate(units, { n: report.nodeCount }), translate('storyImport.report.written', { path: outcome.path.join('/') })];
  if (report.brokenLinks.length === 0) lines.push(translate('storyImport.report.noBrokenLinks'));
  lines.push(
    ...listed(
      translate('storyImport.report.brokenLinks', { n: report.brokenLinks.length }),
      report.brokenLinks,
      (link) => `${link.node} → ${link.target}`,
      translate,
    ),
    ...listed(
      translate('storyImport.report.commentLines', { n: report.commentLines.length }),
      report.commentLines,
      (comment) => `${comment.node}: ${comment.line}`,
      translate,
    ),
    ...listed(
      translate('storyImport.report.renamed', { n: report.renamed.length }),
      report.renamed,
      (entry) => `${entry.name} → ${entry.id}`,
      translate,
    ),
    ...listed(translate('storyImport.report.characters'), outcome.characterFiles, (name) => name, translate),
    ...listed(translate('storyImport.report.keptCharacters'), outcome.keptCharacterFiles, (name) => name, translate),
  );
  return lines.join('\n');
}

async function showReport(fileName: string, outcome: StoryImportOutcome): Promise<void> {
  if (outcome.status === 'kept') return;
  if (outcome.status === 'notAStory') {
    const message = t(`storyImport.failed.${outcome.reason}`, { size: MAX_STORY_BYTES / 1024 / 1024 });
    await showErrorDialog(t('storyImport.failed.title', { name: fileName }), message);
    return;
  }
  const problems = outcome.report.brokenLinks.length + outcome.report.commentLines.length > 0;
  await showOpenDialog({
    title: t('storyImport.report.title', { name: fileName }),
    message: reportMessage(outcome, t),
    variant: problems ? 'warning' : 'info',
    actions: [{ label: t('dialog.ok'), value: 'ok' }],
  });
}

/** Imports one file into the open project and tells the author how it went. */
export async function importStoryFile(kind: StoryFileKind, file: File): Promise<StoryImportOutcome | null> {
  let outcome: StoryImportOutcome;
  try {
    // A file far larger than any story is refused before it is read into memory.
    if (isTooLarge(file.size)) outcome = { status: 'notAStory', reason: 'tooLarge' };
    else outcome = await importStory(kind, file.name, await file.text(), projectImportPorts(useProjectStore()));
  } catch (error) {
    await showErrorDialog(
      t('storyImport.failed.title', { name: file.name }),
      t('storyImport.failed.error', { detail: (error as Error).message }),
    );
    return null;
  }
  await showReport(file.name, outcome);
  return outcome;
}

export type StoryChooser = keyof typeof acceptedFiles;

/** The file chooser of an import menu item, then the import of every chosen file in turn. */
export async function chooseAndImport(chooser: StoryChooser): Promise<void> {
  const kind: StoryFileKind = chooser === 'renpy' ? 'renpy' : 'twine';
  for (const file of await chooseFiles(acceptedFiles[chooser])) await importStoryFile(kind, file);
}
