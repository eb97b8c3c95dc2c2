// The scene script as the script editor sees it: the text shown for a scene that never had a
// script, and where the live check's error goes in the editor.
import { sharedScriptTemplate } from '../../../project/skeletons';
import { sceneScriptOpening, sceneScriptProblem } from '../../document/sceneDocument';

/** Where the script editor was left: caret offset and scroll offset in pixels. */
export interface ScriptEditorPosition {
  cursor: number;
  scrollTop: number;
}

export function scriptEditorPositionOf(value: unknown): ScriptEditorPosition | null {
  if (typeof value !== 'object' || value === null) return null;
  const { cursor, scrollTop } = value as Record<string, unknown>;
  if (typeof cursor !== 'number' || typeof scrollTop !== 'number') return null;
  return { cursor: Math.max(0, Math.floor(cursor)), scrollTop: Math.max(0, scrollTop) };
}

/** The text the editor shows for `props.script`: the new-script template when it was never set. */
export const shownScript = (script: unknown): string => (typeof script === 'string' ? script : sharedScriptTemplate);

/**
 * The value `props.script` takes after the editor shows `text`: undefined (left absent) while a
 * scene without a script still shows the untouched template, so saving it changes nothing.
 */
export function scriptToStore(previous: unknown, text: string): string | undefined {
  if (typeof previous !== 'string' && text === sharedScriptTemplate) return undefined;
  return text;
}

export interface ScriptDiagnostic {
  from: number;
  to: number;
  message: string;
}

/**
 * The range of the script to mark for a parser offset `pos` in the wrapped program: shifted back
 * by the wrapper's opening, an empty range moved forward over white space and widened to one
 * character (back to the last one at the end), and the whole first line when no position fits.
 */
export function errorRange(script: string, pos: number | null): { from: number; to: number } {
  const firstLine = () => ({ from: 0, to: Math.max(script.indexOf('\n'), 0) || script.length });
  if (pos === null || !Number.isFinite(pos)) return firstLine();
  let from = pos - sceneScriptOpening.length;
  if (from < 0) return firstLine();
  while (from < script.length && /\s/.test(script[from]!)) from++;
  if (from < script.length) return { from, to: from + 1 };
  // Past the end (an unclosed member): the last character that is not white space.
  let last = script.length - 1;
  while (last >= 0 && /\s/.test(script[last]!)) last--;
  return last >= 0 ? { from: last, to: last + 1 } : firstLine();
}

/** The live check: the build's own syntax check, with the range to mark; null when the script parses. */
export function checkScript(script: string): ScriptDiagnostic | null {
  const problem = sceneScriptProblem(script);
  return problem ? { ...errorRange(script, problem.pos), message: problem.message } : null;
}
