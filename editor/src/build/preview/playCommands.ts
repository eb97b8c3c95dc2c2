import { shallowRef } from 'vue';
import { useProjectStore } from '../../project/projectStore';
import { settingDefault } from '../../project/settings/settingsSchema';
import { baseNameOf, fileName } from '../../project/paths';
import { useEditorStore } from '../../shell/editorStore';
import { useWorkspaceStore } from '../../shell/workspace/workspaceStore';
import { showErrorDialog, showWarningDialog } from '../../shell/dialogs/dialogService';
import { t } from '../../shell/i18n';
import { cssHexColour } from '../game/placeholders';
import { markPreviewStep as mark } from './previewMarks';
import { defaultGameTitle, defaultStageSize } from './previewOptions';
import { useGamePreview } from './useGamePreview';

/** Play: the start scene without splashes; current: the open scene; fromStart: with the splash screens. */
export type PlayCommand = 'play' | 'current' | 'fromStart';

// True from the moment a preview starts saving and building until it is shown or has failed.
const building = shallowRef(false);

/** The start-scene override of a command, or null when the command cannot run (the user was told why). */
function startSceneFor(command: PlayCommand): string | undefined | null {
  const project = useProjectStore();
  if (command === 'current') {
    const scene = useWorkspaceStore().openFilesAndWindows.find((window) => window.editorType === 'scene');
    if (!scene) {
      void showWarningDialog(t('preview.noStartSceneTitle'), t('preview.openAScene'));
      return null;
    }
    return baseNameOf(fileName(scene.path));
  }
  if (!project.readProjectSettings('build.startScene', '')) {
    void showWarningDialog(t('preview.noStartSceneTitle'), t('preview.setAStartScene'));
    useEditorStore().projectSettingsTab = 'build';
    useWorkspaceStore().openWindow('projectSettings');
    return null;
  }
  return undefined;
}

/**
 * Saves the open editors, checks the scene scripts, builds the project for preview and shows
 * the game. Every failure ends in a dialog; the running mark is always cleared.
 */
async function runPlayCommand(command: PlayCommand, saveAll: () => Promise<void>): Promise<void> {
  const project = useProjectStore();
  const backend = project.backend;
  if (building.value || !project.isProjectLoaded || !backend) return;
  const startSceneOverride = startSceneFor(command);
  if (startSceneOverride === null) return;
  building.value = true;
  mark('start');
  try {
    await saveAll();
    const validation = await project.validateAllScenes();
    if (!validation.ok) {
      const lines = validation.errors.map((error) => `${error.sceneName}: ${error.messageKey ? t(error.messageKey, error.params ?? {}) : error.message}`);
      void showErrorDialog(t('preview.validationFailedTitle'), lines.join('\n'));
      return;
    }
    mark('validated');
    const title = project.projectName || defaultGameTitle;
    // The build and its compilers load with the first preview, not with the editor.
    const [{ buildProject }, { pageTools }] = await Promise.all([import('../pipeline/buildProject'), import('../tools/pageTools')]);
    const result = await buildProject({
      targetId: 'html-basic',
      previewMode: true,
      source: backend.buildSource(),
      projectName: title,
      startSceneOverride,
      includeSplashScreens: command === 'fromStart',
    }, pageTools);
    if (!result.ok) throw new Error(result.error || t('preview.buildFailed'));
    mark('built');
    await useGamePreview().play(result.blob, {
      title,
      width: project.readProjectSettings('display.width', defaultStageSize.width),
      height: project.readProjectSettings('display.height', defaultStageSize.height),
      background: cssHexColour(project.readProjectSettings('display.backgroundColor', settingDefault('display.backgroundColor', 'build'))) ?? undefined,
    });
    mark('shown');
  } catch (error) {
    console.error('preview:', error);
    void showErrorDialog(t('preview.failedTitle'), (error as Error).message ?? String(error));
  } finally {
    building.value = false;
  }
}

/** The play commands of the project editor's title bar. */
export function usePlayCommands(saveAll: () => Promise<void>) {
  return { building, run: (command: PlayCommand) => runPlayCommand(command, saveAll) };
}
