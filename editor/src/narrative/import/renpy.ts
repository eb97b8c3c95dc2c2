/**
 * A Ren'Py script translated line by line into the story markup: labels become nodes, menus
 * become options, jumps and calls links, audio and pauses actions, say statements text lines with
 * a click between them, and staging the markup has no words for stays visible as comments.
 *
 * Every pattern below is anchored at the start of a trimmed line and has no nested repetition, so
 * each line is read in time proportional to its length however long it is.
 */
import {
  actionArgument,
  checkStoryText,
  commentOf,
  gridPlace,
  idAllocator,
  inertText,
  keyOfName,
  newReport,
  NotAStoryError,
  type ImportedCharacter,
  type ImportedNode,
  type ImportReport,
  type StoryImport,
} from './importReport';

interface Character {
  key: string;
  name: string;
}

interface Line {
  indent: number;
  text: string;
}

/** The chapter name of a script file: without ".rpy", "_" and "-" as spaces. */
export function chapterNameOf(fileName: string): string {
  return fileName.replace(/\.rpy$/i, '').replace(/[_-]/g, ' ');
}

const CHARACTER = /^(?:define\s+|\$\s*)([A-Za-z_]\w*)\s*=\s*Character\(\s*(?:_\(\s*)?(?:"([^"]*)"|'([^']*)')/;
const LABEL = /^label\s+([\w.]+)\s*:/;
const MENU = /^menu(?:\s+\w+)?\s*:\s*$/;
const JUMP = /^(jump|call)\s+([\w.]+)/;
const AUDIO = /^(?:play|queue)\s+(music|sound|ambient)\s+(?:"([^"]*)"|'([^']*)')/;
const SHOW = /^show\s+(\w+)(?:\s+(\w+))?/;
const PAUSE = /^pause(?:\s+(\d+(?:\.\d+)?|\.\d+))?\s*$/;
const DROPPED = /^(?:return|pass|python|init|default)\b/;
const STAGING = /^(?:scene|show|hide|play|stop|queue|with|pause|window)\b/;
const DOLLAR_CALL = /^\$\s*renpy\.(music_start|play|music_stop|pause)\s*\(\s*(?:"([^"]*)"|'([^']*)'|(\d+(?:\.\d+)?))?/;
const ASSIGNMENT = /^\$\s*([A-Za-z_]\w*)\s*=\s*(.+)$/;
const SPEAKER_WORD = /^([A-Za-z_]\w*)\s+(?=["'])/;

const withoutExtension = (file: string) => {
  const dot = file.lastIndexOf('.');
  return dot > file.lastIndexOf('/') + 1 ? file.slice(0, dot) : file;
};

function characters(lines: readonly string[]): Character[] {
  const found = new Map<string, Character>();
  for (const line of lines) {
    const match = CHARACTER.exec(line.trim());
    if (match && !found.has(match[1]!)) found.set(match[1]!, { key: match[1]!, name: match[2] ?? match[3] ?? '' });
  }
  return [...found.values()];
}

const countQuotes = (text: string) => {
  let count = 0;
  for (let i = 0; i < text.length; i++) if (text.charCodeAt(i) === 34) count++;
  return count;
};

/** A label body's lines, with strings that run over several lines joined into one. */
function joinedLines(body: readonly string[]): Line[] {
  const lines: Line[] = [];
  for (let i = 0; i < body.length; i++) {
    const raw = body[i]!;
    const text = raw.trim();
    if (text === '') continue;
    const indent = raw.length - raw.trimStart().length;
    if (countQuotes(text) % 2 === 0) {
      lines.push({ indent, text });
      continue;
    }
    const parts = [text];
    while (++i < body.length) {
      const next = body[i]!.trim();
      parts.push(next);
      if (countQuotes(next) % 2 === 1) break;
    }
    lines.push({ indent, text: parts.filter(Boolean).join(' ') });
  }
  return lines;
}

/** A quoted string at the start of the text: its value (escapes resolved) and what follows. */
function quoted(text: string): { value: string; rest: string } | null {
  const quote = text[0];
  if (quote !== '"' && quote !== "'") return null;
  let value = '';
  for (let i = 1; i < text.length; i++) {
    const char = text[i]!;
    if (char === quote) return { value, rest: text.slice(i + 1).trim() };
    if (char === '\\' && i + 1 < text.length) {
      const next = text[++i]!;
      value += next === 'n' ? '\n' : next;
    } else value += char;
  }
  return null;
}

interface Translation {
  lines: string[];
  connections: string[];
  brokenLinks: string[];
  comments: string[];
}

class LabelTranslator {
  readonly out: Translation = { lines: [], connections: [], brokenLinks: [], comments: [] };

  constructor(
    private readonly labelKeys: ReadonlyMap<string, string>,
    private readonly characters: ReadonlyMap<string, Character>,
    private readonly used: Set<string>,
  ) {}

  /** The key of a target label of this file (recorded once as a connection), or null (recorded as broken). */
  private target(name: string): string | null {
    const key = this.labelKeys.get(name);
    if (key === undefined) {
      this.out.brokenLinks.push(name);
      return null;
    }
    if (!this.out.connections.includes(key)) this.out.connections.push(key);
    return key;
  }

  translate(lines: readonly Line[]): Translation {
    for (let i = 0; i < lines.length; i++) {
      const line = lines[i]!;
      if (MENU.test(line.text)) i = this.menu(lines, i) - 1;
      else this.line(line.text);
    }
    return this.out;
  }

  /** Reads the menu at `start`; returns the index of the first line after it. */
  private menu(lines: readonly Line[], start: number): number {
    const menuIndent = lines[start]!.indent;
    let i = start + 1;
    for (; i < lines.length && lines[i]!.indent > menuIndent; i++) {
      const choice = lines[i]!;
      const text = quoted(choice.text);
      if (!text || !(text.rest === ':' || /^if\b.*:$/.test(text.rest))) continue;
      let target: string | null = null;
      for (let j = i + 1; j < lines.length && lines[j]!.indent > choice.indent; j++) {
        const jump = JUMP.exec(lines[j]!.text);
        if (jump) {
          target = jump[2]!;
          break;
        }
      }
      const label = actionArgument(text.value);
      if (target === null) this.out.lines.push(`[LinkOption(, ${label})]`);
      else this.out.lines.push(`[LinkOption(${this.target(target) ?? actionArgument(target)}, ${label})]`);
    }
    return i;
  }

  private line(text: string): void {
    const out = this.out.lines;
    if (text.startsWith('$')) {
      const translated = this.dollar(text);
      if (translated) out.push(translated);
      return;
    }
    if (DROPPED.test(text)) return;
    const jump = JUMP.exec(text);
    if (jump) {
      const name = jump[2]!;
      const key = this.target(name);
      out.push(`<link ${key ?? name}>${name}</link>`);
      return;
    }
    const audio = AUDIO.exec(text);
    if (audio) {
      const action = { music: 'Music', sound: 'SFX', ambient: 'Ambient' }[audio[1] as 'music' | 'sound' | 'ambient'];
      out.push(`[${action}(${actionArgument(withoutExtension(audio[2] ?? audio[3] ?? ''))})]`);
      return;
    }
    if (/^stop\s+music\b/.test(text)) return void out.push('[StopMusic()]');
    if (/^stop\s+ambient\b/.test(text)) return void out.push('[StopAmbient()]');
    const show = SHOW.exec(text);
    const shown = show && this.characters.get(show[1]!);
    if (show && shown) {
      this.used.add(shown.key);
      const attribute = show[2] && show[2] !== 'at' && show[2] !== 'with' ? show[2] : null;
      return void out.push(attribute ? `[SetCharacter(${shown.key}, ${attribute})]` : `[SetCharacter(${shown.key})]`);
    }
    const pause = PAUSE.exec(text);
    if (pause) return void out.push(`[Pause(${pause[1] ?? 1})]`);
    if (STAGING.test(text)) {
      this.out.comments.push(text);
      return void out.push(commentOf(text));
    }
    this.say(text);
  }

  private dollar(text: string): string | null {
    const call = DOLLAR_CALL.exec(text);
    if (call) {
      const file = call[2] ?? call[3];
      switch (call[1]) {
        case 'music_start':
          return file === undefined ? null : `[Music(${actionArgument(withoutExtension(file))})]`;
        case 'play':
          return file === undefined ? null : `[SFX(${actionArgument(withoutExtension(file))})]`;
        case 'music_stop':
          return '[StopMusic()]';
        default:
          return `[Pause(${call[4] ?? 1})]`;
      }
    }
    const assignment = ASSIGNMENT.exec(text);
    // Values are expressions of the game's safe interpreter; braces would end the logic block early.
    if (!assignment || /[(){}]/.test(assignment[2]!)) return null;
    const value = assignment[2]!
      .trim()
      .replace(/\bTrue\b/g, 'true')
      .replace(/\bFalse\b/g, 'false')
      .replace(/\bNone\b/g, 'null')
      .replace(/^\[\s+\]$/, '[]');
    return `{set($${assignment[1]}, ${value})}`;
  }

  private say(text: string): void {
    let speaker: string | null = null;
    let said = quoted(text);
    if (said && said.rest !== '') {
      const second = quoted(said.rest);
      if (!second || second.rest !== '') return;
      speaker = said.value;
      said = second;
    } else if (!said) {
      const word = SPEAKER_WORD.exec(text);
      if (!word) return;
      said = quoted(text.slice(word[0].length));
      if (!said || said.rest !== '') return;
      const character = this.characters.get(word[1]!);
      if (character) this.used.add(character.key);
      speaker = character?.name ?? word[1]!;
    }
    // The line feed is escaped with the text: after a print that ends the text it would be dropped.
    const line = speaker === null ? said.value : `${speaker}: ${said.value}`;
    this.out.lines.push(`${inertText(`${line}\n`)}[ClickClear()]`);
  }
}

/** A character file name from a display name: one path component, never empty. */
function characterFileName(character: Character): string {
  const base = character.name
    .toLowerCase()
    .replace(/[/\\\0]/g, '')
    .trim();
  return `${base && base !== '.' && base !== '..' ? base : character.key}.oxch`;
}

export function importRenPy(text: string, fileName: string): StoryImport {
  checkStoryText(text);
  const lines = text.split(/\r?\n/);
  const defined = characters(lines);
  const characterByKey = new Map(defined.map((character) => [character.key, character]));

  const labels: { name: string; body: string[] }[] = [];
  for (const line of lines) {
    const label = LABEL.exec(line.trim());
    if (label) labels.push({ name: label[1]!, body: [] });
    else labels.at(-1)?.body.push(line);
  }
  const hasLabels = labels.length > 0;
  if (!hasLabels) labels.push({ name: 'start', body: lines });

  const report: ImportReport = newReport('renpy');
  const idOf = idAllocator(report.renamed);
  const ids = labels.map((label) => idOf(label.name));
  const labelKeys = new Map<string, string>();
  labels.forEach((label, i) => {
    if (!labelKeys.has(label.name)) labelKeys.set(label.name, ids[i]!);
  });
  const used = new Set<string>();
  const startIndex = Math.max(
    0,
    labels.findIndex((label) => label.name === 'start'),
  );
  const nodes = labels.map((label, i): ImportedNode => {
    const id = ids[i]!;
    const translation = new LabelTranslator(labelKeys, characterByKey, used).translate(joinedLines(label.body));
    for (const target of translation.brokenLinks) report.brokenLinks.push({ node: id, target });
    for (const line of translation.comments) report.commentLines.push({ node: id, line });
    const node: ImportedNode = {
      id,
      ...gridPlace(i),
      content: translation.lines.join('\n').trim(),
      connections: translation.connections,
      brokenLinks: translation.brokenLinks,
      tags: [],
    };
    if (i === startIndex) node.isStartNode = true;
    return node;
  });
  // A text file without labels that yields no line of story is not a script.
  if (!hasLabels && nodes[0]!.content === '') throw new NotAStoryError('noLabels');
  report.nodeCount = nodes.length;

  const name = chapterNameOf(fileName);
  const characterFiles = defined
    .filter((character) => used.has(character.key))
    .map((character): ImportedCharacter => ({
      fileName: characterFileName(character),
      document: { key: character.key, name: character.name, description: '', tags: [], variants: {}, properties: {} },
    }));
  return { chapter: { id: keyOfName(name), name, nodes, groups: [], tags: [] }, characters: characterFiles, report };
}
