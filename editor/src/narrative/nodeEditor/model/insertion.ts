/**
 * The toolbar's insert commands: each a template with an optional placeholder and a capture mode,
 * applied to the text around the selection. Pure: the view turns the result into one transaction.
 */

/** What an empty selection picks up before the cursor: nothing, the word, or the line so far. */
export type Capture = 'none' | 'word' | 'line';

export interface Template {
  before: string;
  /** The text between the two marks; selected afterwards when nothing was captured. */
  placeholder?: string;
  after?: string;
  capture: Capture;
  /** Captured text keeps its white space instead of turning it into "_". */
  keepSpaces?: boolean;
  /** A selection is taken exactly as it is (a style wraps exactly what was selected). */
  verbatim?: boolean;
}

/** One replacement and the selection after it, in positions of the new text. */
export interface TemplateEdit {
  from: number;
  to: number;
  insert: string;
  anchor: number;
  head: number;
}

const wordBeforeCursor = /[A-Za-z0-9_]+$/;

function lineStartOf(text: string, position: number): number {
  return text.lastIndexOf('\n', position - 1) + 1;
}

/** The captured text and the range it replaces, or null when nothing is captured. */
function captureAt(text: string, from: number, to: number, template: Template): { text: string; from: number } | null {
  if (from !== to) {
    const selected = text.slice(from, to);
    if (template.verbatim) return { text: selected, from };
    const trimmed = selected.trim();
    return { text: template.keepSpaces ? trimmed : trimmed.replace(/\s/g, '_'), from };
  }
  if (template.capture === 'none') return null;
  const lineStart = lineStartOf(text, to);
  if (to === lineStart) return null;
  const line = text.slice(lineStart, to);
  if (template.capture === 'line') return { text: line, from: lineStart };
  const word = wordBeforeCursor.exec(line)?.[0];
  return word ? { text: word, from: to - word.length } : null;
}

export function applyTemplate(text: string, selectionFrom: number, selectionTo: number, template: Template): TemplateEdit {
  const from = Math.min(selectionFrom, selectionTo);
  const to = Math.max(selectionFrom, selectionTo);
  const captured = captureAt(text, from, to, template);
  const after = template.after ?? '';
  const hasPlaceholder = template.placeholder !== undefined;
  if (captured) {
    const insert = hasPlaceholder ? template.before + captured.text + after : template.before + after;
    const end = captured.from + insert.length;
    return { from: captured.from, to, insert, anchor: end, head: end };
  }
  const insert = template.before + (template.placeholder ?? '') + after;
  if (!hasPlaceholder) return { from, to, insert, anchor: from + insert.length, head: from + insert.length };
  const start = from + template.before.length;
  return { from, to, insert, anchor: start, head: start + template.placeholder!.length };
}

// ── the commands ──

export type CommandId =
  | 'link'
  | 'autoLink'
  | 'linkOption'
  | 'pause'
  | 'textSpeed'
  | 'awaitClick'
  | 'awaitClickClear'
  | 'customEvent'
  | 'voice'
  | 'music'
  | 'ambient'
  | 'sfx'
  | 'stopAmbient'
  | 'stopMusic'
  | 'loop'
  | 'printVariable'
  | 'setVariable'
  | 'condition'
  | 'log'
  | 'comment';

const word = (before: string, placeholder: string, after: string): Template => ({ before, placeholder, after, capture: 'word' });
const line = (before: string, placeholder: string, after: string): Template => ({
  before,
  placeholder,
  after,
  capture: 'line',
  keepSpaces: true,
});

export const commandTemplates: Record<CommandId, Template> = {
  link: word('<link ', 'passage_id', '>Link Text</link>'),
  autoLink: word('[AutoLink(', 'node_id', ')]\n'),
  linkOption: word('[LinkOption(', 'node_id', ',Option Text)]\n'),
  pause: { before: '[Pause(', placeholder: '1', after: ')]\n', capture: 'none' },
  textSpeed: { before: '[TextSpeed(', placeholder: '1', after: ')]\n', capture: 'none' },
  awaitClick: { before: '[AwaitClick()]\n', capture: 'none' },
  awaitClickClear: { before: '[AwaitClickClear()]\n', capture: 'none' },
  customEvent: word('[', 'Event', '()]\n'),
  voice: word('[Voice(', 'sound_key', ')]\n'),
  music: word('[Music(', 'sound_key', ')]\n'),
  ambient: word('[Ambient(', 'sound_key', ')]\n'),
  sfx: word('[SFX(', 'sound_key', ')]\n'),
  // The game reads a stop's argument as a fade time in seconds, so the placeholder is one.
  stopAmbient: word('[StopAmbient(', '1', ')]\n'),
  stopMusic: word('[StopMusic(', '1', ')]\n'),
  loop: line('{for ($i in 3)\n', 'looped item', '\n}\n'),
  printVariable: { before: '{print($test)}', capture: 'none' },
  setVariable: { before: '{set($test, ', placeholder: 'value', after: ')}', capture: 'none' },
  condition: line('{if(true)\n', 'content', '\n}'),
  log: word('{log(', 'Logged Text', ')}'),
  comment: line('/*', 'Comment Text', '*/'),
};

/** A style's tags around the selection, the word before the cursor, or a selected "text". */
export const styleTemplate = (key: string): Template => ({
  before: `<${key}>`,
  placeholder: 'text',
  after: `</${key}>`,
  capture: 'word',
  verbatim: true,
});

/** The scene's key as the game knows it: lower case, spaces as "_". */
export const switchSceneTemplate = (sceneName: string): Template => ({
  before: `[SwitchScene(${sceneName.toLowerCase().replace(/ /g, '_')})]\n`,
  capture: 'none',
});

export const setCharacterTemplate = (key: string | null, variant?: string): Template => ({
  before: key === null ? '[SetCharacter()]\n' : `[SetCharacter(${key}${variant === undefined ? '' : `,variant=${variant}`})]\n`,
  capture: 'none',
});

export const unsetCharacterTemplate = (key: string): Template => ({ before: `[UnsetCharacter(${key})]\n`, capture: 'none' });

export const variableTemplate = (name: string): Template => ({ before: `$${name}`, capture: 'none' });
