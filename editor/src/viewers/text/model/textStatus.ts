// What the text viewer shows about its text: the editor font, the file's size, the line ending
// the file uses and the keys that act while the code editor itself does not have the focus.

/** The editor's default monospace stack; a chosen project font goes in front of a shorter one. */
export const defaultFontStack = '"SF Mono", Monaco, "Cascadia Code", "Roboto Mono", Consolas, "Courier New", monospace';

/** The CSS font-family for the editor: the default stack, or the chosen family first. */
export function editorFontStack(family: string): string {
  if (!family) return defaultFontStack;
  return `${JSON.stringify(family)}, "SF Mono", Monaco, monospace`;
}

const encoder = new TextEncoder();

/** The size of the text as the file holds it (UTF-8). */
export function utf8Size(text: string): number {
  return encoder.encode(text).length;
}

/**
 * The line break the file uses, so a save writes it back as it was: "\r\n" when the text has any
 * Windows line break, null (the editor's own handling, written as "\n") otherwise.
 */
export function lineSeparatorOf(text: string): '\r\n' | null {
  return text.includes('\r\n') ? '\r\n' : null;
}

export type ViewerKeyAction = 'toggleEditing' | 'toggleWrap' | 'toggleLineNumbers' | 'close';

/** A key pressed on the viewer outside the code editor; modified keys are left to the commands. */
export function viewerKeyAction(key: { key: string; ctrlKey: boolean; metaKey: boolean; altKey: boolean }): ViewerKeyAction | null {
  if (key.ctrlKey || key.metaKey || key.altKey) return null;
  switch (key.key) {
    case 'e':
    case 'E':
      return 'toggleEditing';
    case 'w':
    case 'W':
      return 'toggleWrap';
    case 'l':
    case 'L':
      return 'toggleLineNumbers';
    case 'Escape':
      return 'close';
    default:
      return null;
  }
}
