// The font viewer's rules: the family a file is shown under, the preview size, and its keys.

export const defaultPreviewText = 'The quick brown fox jumps over the lazy dog';
export const characterSetLines = [
  ' ABCDEFGHIJKLMNOPQRSTUVWXYZ ',
  ' abcdefghijklmnopqrstuvwxyz ',
  ' 0123456789 .,:;!?@#$%&*()[]{} ',
] as const;
export const waterfallSizes = [12, 16, 20, 24, 32, 40, 56, 72, 96] as const;

export const minPreviewSize = 12;
export const maxPreviewSize = 200;
export const previewSizeStep = 4;
export const initialPreviewSize = 48;

export const clampPreviewSize = (size: number): number => Math.min(maxPreviewSize, Math.max(minPreviewSize, size));

/** The registry's `fontFamily`, or the file name without its extension when the entry or the property is missing. */
export function familyFor(entry: { props?: { fontFamily?: unknown } } | undefined, fileName: string): string {
  const family = entry?.props?.fontFamily;
  if (typeof family === 'string' && family) return family;
  const dot = fileName.lastIndexOf('.');
  return dot > 0 ? fileName.slice(0, dot) : fileName;
}

/** A family as CSS names it: the browser may report a family with the quotes it was declared with. */
const bareFamily = (family: string) => family.replace(/^(["'])(.*)\1$/, '$2');

/** Whether a set of font faces (the document's) already holds a loaded face of the family. */
export function hasLoadedFamily(faces: Iterable<{ family: string; status: string }>, family: string): boolean {
  for (const face of faces) if (face.status === 'loaded' && bareFamily(face.family) === family) return true;
  return false;
}

/** The family as a CSS string, so names with spaces or quotes stay one family. */
export const cssFamily = (family: string): string => `"${family.replace(/["\\]/g, '\\$&')}"`;

export type FontKeyAction = 'larger' | 'smaller' | 'bold' | 'italic' | 'close';

const keyActions: Record<string, FontKeyAction> = {
  '+': 'larger',
  '=': 'larger',
  '-': 'smaller',
  b: 'bold',
  B: 'bold',
  i: 'italic',
  I: 'italic',
  Escape: 'close',
};

/** What a key does in the font viewer; while an input has the focus only Escape acts (typing stays typing). */
export function fontKeyAction(
  key: { key: string; ctrlKey?: boolean; metaKey?: boolean; altKey?: boolean },
  inInput: boolean,
): FontKeyAction | null {
  if (key.ctrlKey || key.metaKey || key.altKey) return null;
  const action = keyActions[key.key] ?? null;
  return inInput && action !== 'close' ? null : action;
}
