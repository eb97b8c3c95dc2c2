// The animation window's questions, asked through the shell's dialogs.
import { showConfirmDialog, showPromptDialog } from '../../../shell/dialogs/dialogService';
import { t } from '../../../shell/i18n';

/** A clip name, trimmed; null when the prompt was dismissed. Empty names are refused in the prompt. */
export function askClipName(titleKey: 'animationWindow.newTitle' | 'animationWindow.renameTitle', initial: string, create: boolean) {
  return showPromptDialog(t(titleKey), {
    initialValue: initial,
    placeholder: t('animationWindow.namePlaceholder'),
    confirmLabel: create ? t('animationWindow.create') : undefined,
    allowEmpty: true,
    validate: (text) => (text.trim() ? null : t('animationWindow.nameEmpty')),
  });
}

export const confirmClipDelete = (name: string) =>
  showConfirmDialog(t('animationWindow.deleteTitle'), t('animationWindow.deleteMessage', { name }), {
    confirmLabel: t('animationWindow.delete'),
    danger: true,
  });
