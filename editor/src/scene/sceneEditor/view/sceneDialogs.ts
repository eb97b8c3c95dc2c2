import { componentProblem } from '../../../project/paths';
import { showConfirmDialog, showErrorDialog, showPromptDialog } from '../../../shell/dialogs/dialogService';
import { t } from '../../../shell/i18n';
import type { SceneEditorDialogs } from '../store';

/** The scene editor's questions, asked through the shell's dialogs. */
export const sceneDialogs: SceneEditorDialogs = {
  confirm: (titleKey, messageKey, confirmKey) =>
    showConfirmDialog(t(titleKey), t(messageKey), { confirmLabel: t(confirmKey), danger: true }),
  error: (titleKey, messageKey, params = {}) => showErrorDialog(t(titleKey), t(messageKey, params)),
  promptName: (titleKey, initial) =>
    showPromptDialog(t(titleKey), {
      initialValue: initial,
      allowEmpty: true,
      validate: (text) => {
        if (!text) return t('sceneEditor.nameEmpty');
        return componentProblem(text) ? t('sceneEditor.nameInvalid') : null;
      },
    }),
};
