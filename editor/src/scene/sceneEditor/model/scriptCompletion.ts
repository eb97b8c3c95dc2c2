// Completion in the scene script editor, decided from the text before the caret. The first rule
// that recognises what is being typed answers: an audio name inside a play call, an element member
// after a node reference, a scene variable, a node reference, then the runtime's globals.
import { normaliseName } from '../../../build/game/buildEntries';
import { member } from '../../compiler/emit';
import { domKey } from '../../compiler/scriptKeys';
import type { RootNode } from '../../document/nodeTypes';
import { isExposed, ownNodes } from '../../nodes';
import { elementMembers, globalEntries, type CompletionEntry, type CompletionKind } from './scriptCompletionTables';

export type AudioBus = 'sfx' | 'music' | 'ambient' | 'voice';

/** What the scene and the project offer the script. */
export interface CompletionScope {
  /** Registry names (file names without extension) of the project's audio, by bus. */
  audio: Readonly<Record<AudioBus, readonly string[]>>;
  sceneVars: readonly { key: string; type: string }[];
  /** The keys of `this.dom` in the built scene. */
  domKeys: readonly string[];
}

export interface CompletionOption {
  label: string;
  kind: CompletionKind;
  detail: string;
  /** Replaces the answer's range. */
  insert: string;
  /** The selection after inserting, as offsets into `insert`. */
  select: { anchor: number; head: number };
}

export interface CompletionAnswer {
  /** The range the chosen option replaces; `to` can pass the caret over closing characters already typed. */
  from: number;
  to: number;
  options: CompletionOption[];
}

export interface CompletionRequest {
  text: string;
  cursor: number;
  /** Asked for (Ctrl+Space) rather than typed: an empty word then lists every global. */
  explicit?: boolean;
  /** The caret is inside a string (only audio names are offered there) or a comment (nothing is). */
  inLiteral?: 'string' | 'comment' | null;
}

/**
 * The play calls whose first argument names a clip, by the bus the clip must be on. The stop calls
 * take a fade time, not a name, so a name completed there would be passed as the fade.
 */
const audioCalls: Readonly<Record<string, AudioBus>> = { PlaySFX: 'sfx', PlayMusic: 'music', PlayAmbient: 'ambient', PlayVoice: 'voice' };

const audioArgument = /AudioManager\s*\.\s*(PlaySFX|PlayMusic|PlayAmbient|PlayVoice)\s*\(\s*(["'`])([^"'`\\\n]*)$/;
// A node reference (`this.dom.x`, `dom.x`, `this.dom["3a"]`) or the root, a dot, and the member typed so far.
const elementAccess = /(?<![\w$.])((?:this\.)?dom(?:\.[A-Za-z_$][\w$]*|\[\s*(["'])[^"'\n]*\2\s*\])|this\.root)\.([\w$.]*)$/;
const varsAccess = /(?<![\w$.])((?:this\.)?vars)(?:\.([\w$]*))?$/;
const domAccess = /(?<![\w$.])((?:this\.)?dom)(?:\.([\w$]*))?$/;
const globalWord = /[A-Za-z_$][\w$.]*$/;
const usedVars = /(?<![\w$.])(?:this\.)?vars\.([A-Za-z_$][\w$]*)/g;

/** The keys of `this.dom` in the built scene: the root, then every referenceable node's key once (a clash mounts only the first). */
export function scriptDomKeys(root: RootNode): string[] {
  const keys = new Set(['root']);
  for (const node of ownNodes(root)) if (isExposed(node)) keys.add(domKey(node.id));
  return [...keys];
}

/** Where the caret goes in an inserted label: over the "X" of `this.dom.X.…`, into the first `""` or a trailing `()`, else after it. */
export function selectionIn(insert: string): { anchor: number; head: number } {
  const placeholder = insert.indexOf('.X.');
  if (placeholder >= 0) return { anchor: placeholder + 1, head: placeholder + 2 };
  const quotes = insert.indexOf('""');
  if (quotes >= 0) return { anchor: quotes + 1, head: quotes + 1 };
  if (insert.endsWith('()')) return { anchor: insert.length - 1, head: insert.length - 1 };
  return { anchor: insert.length, head: insert.length };
}

const option = (label: string, kind: CompletionKind, detail: string, insert = label): CompletionOption => ({
  label,
  kind,
  detail,
  insert,
  select: selectionIn(insert),
});

/** Entries whose text after `prefix` starts with `typed`, ignoring case; all of them when none does. */
function startingWith<T>(items: readonly T[], typed: string, textOf: (item: T) => string): readonly T[] {
  if (!typed) return items;
  const lower = typed.toLowerCase();
  const matching = items.filter((item) => textOf(item).toLowerCase().startsWith(lower));
  return matching.length ? matching : items;
}

// The inferred keys of the last text scanned: completion asks again on every keystroke.
let scanned: { text: string; cursor: number; keys: string[] } | null = null;

/** Keys the script reads or writes as `vars.<key>` or `this.vars.<key>`, the one being typed at the caret excepted. */
export function inferredVarKeys(text: string, cursor: number): string[] {
  if (scanned?.text === text && scanned.cursor === cursor) return scanned.keys;
  const keys = new Set<string>();
  for (const match of text.matchAll(usedVars)) {
    if (match.index + match[0].length !== cursor) keys.add(match[1]!);
  }
  scanned = { text, cursor, keys: [...keys] };
  return scanned.keys;
}

function audioAnswer(before: string, after: string, cursor: number, scope: CompletionScope): CompletionAnswer | null {
  const match = audioArgument.exec(before);
  if (!match) return null;
  const [, call, quote, typed] = match as unknown as [string, string, string, string];
  const bus = audioCalls[call]!;
  const names = [...new Set(scope.audio[bus].map(normaliseName))];
  const lower = typed.toLowerCase();
  // Closing characters a bracket-closing editor has already put after the caret are passed over, not doubled.
  let to = cursor;
  for (const closing of [quote, ')', ';']) {
    if (after[to - cursor] === closing) to++;
    else break;
  }
  const options = names.filter((name) => name.startsWith(lower)).map((name) => option(name, 'variable', bus, `${name}${quote});`));
  return { from: cursor - typed.length, to, options };
}

function elementAnswer(before: string, cursor: number): CompletionAnswer | null {
  const match = elementAccess.exec(before);
  if (!match) return null;
  const reference = match[1]!;
  const typed = match[3]!;
  const options = startingWith(elementMembers, typed, (entry) => entry.label).map((entry) =>
    option(`${reference}.${entry.label}`, entry.kind, entry.detail),
  );
  return { from: cursor - match[0].length, to: cursor, options };
}

function varsAnswer(text: string, before: string, cursor: number, scope: CompletionScope): CompletionAnswer | null {
  const match = varsAccess.exec(before);
  if (!match) return null;
  const object = match[1]!;
  const typed = match[2] ?? '';
  const declared = scope.sceneVars.filter((v) => v.key);
  const known = new Set(declared.map((v) => v.key));
  const entries: CompletionEntry[] = [
    ...declared.map((v) => ({ label: v.key, kind: 'variable' as const, detail: v.type })),
    ...inferredVarKeys(text, cursor)
      .filter((key) => !known.has(key))
      .map((key) => ({ label: key, kind: 'variable' as const, detail: 'inferred' })),
  ];
  const options = startingWith(entries, typed, (entry) => entry.label).map((entry) =>
    option(member(object, entry.label), entry.kind, entry.detail),
  );
  return { from: cursor - match[0].length, to: cursor, options };
}

function domAnswer(before: string, cursor: number, scope: CompletionScope): CompletionAnswer | null {
  const match = domAccess.exec(before);
  if (!match) return null;
  const object = match[1]!;
  const options = startingWith(scope.domKeys, match[2] ?? '', (key) => key).map((key) =>
    option(member(object, key), 'variable', 'DOM node ref'),
  );
  return { from: cursor - match[0].length, to: cursor, options };
}

function globalAnswer(before: string, cursor: number, explicit: boolean): CompletionAnswer | null {
  const word = globalWord.exec(before)?.[0] ?? '';
  if (!word && !explicit) return null;
  const options = globalEntries
    .filter((entry) => entry.label.startsWith(word))
    .map((entry) => option(entry.label, entry.kind, entry.detail));
  return options.length ? { from: cursor - word.length, to: cursor, options } : null;
}

/** The completions at the caret, or null when nothing is offered there. */
export function completeScript(request: CompletionRequest, scope: CompletionScope): CompletionAnswer | null {
  const { text, cursor } = request;
  if (request.inLiteral === 'comment') return null;
  const lineStart = text.lastIndexOf('\n', cursor - 1) + 1;
  const lineEnd = text.indexOf('\n', cursor);
  const before = text.slice(lineStart, cursor);
  const after = text.slice(cursor, lineEnd < 0 ? text.length : lineEnd);

  const audio = audioAnswer(before, after, cursor, scope);
  if (audio || request.inLiteral) return audio?.options.length ? audio : null;
  return (
    elementAnswer(before, cursor) ??
    varsAnswer(text, before, cursor, scope) ??
    domAnswer(before, cursor, scope) ??
    globalAnswer(before, cursor, request.explicit === true)
  );
}
