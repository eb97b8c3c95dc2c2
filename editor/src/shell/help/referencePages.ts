import type { Command } from '../commands/commands';

/**
 * The reference pages shipped beside the editor's index.html. A browser opens them in a new tab;
 * the desktop host answers the same new-window request with a reader window of its own, which
 * keeps them working where a system browser could not reach the app's private scheme.
 */
export const referencePages = [
  { id: 'help.sceneReference', labelKey: 'menu.sceneReference', file: 'scene-reference.html' },
  { id: 'help.markupReference', labelKey: 'menu.markupReference', file: 'revealer-reference.html' },
] as const;

export type ReferencePageFile = (typeof referencePages)[number]['file'];

type OpenWindow = (url: string, target: string, features: string) => unknown;

/** Opens a reference page beside the editor; the file name resolves against the editor's own address. */
export function openReferencePage(file: ReferencePageFile, open: OpenWindow = (...args) => window.open(...args)): void {
  open(file, '_blank', 'noopener');
}

/** One command per reference page, for the menus. */
export function helpCommands(open: (file: ReferencePageFile) => void = openReferencePage): Command[] {
  return referencePages.map(({ id, labelKey, file }) => ({ id, labelKey, run: () => open(file) }));
}
