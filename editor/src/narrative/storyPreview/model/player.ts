// The story preview's player: plays one node at a time against a private copy of the story
// variables, typing the text word by word into a surface, and moves on through the story state.
// No vue here: the store supplies the ports, the view the surface.
import { expandNode, type MarkupProblem, type PreviewToken, type VariableTable } from './expand';
import { parseAction } from '../../markup/core';

export type PreviewStatus = 'notPlaying' | 'playing' | 'awaitingClick' | 'awaitingClickClear' | 'awaitingOption';

export interface PreviewOption {
  target: string;
  text: string;
}

/** Shown instead of a node that cannot be played. */
export type Placeholder = '' | 'empty' | 'missing';

/** A word being typed: its visible and hidden halves change on every step. */
export interface TypedWord {
  show(visible: string, hidden: string, classes: readonly string[]): void;
  /** Replaces the word by its finished form. */
  finish(text: string, classes: readonly string[], action: string): void;
}

/** Where the preview's text goes (the view's text area, or a recording in tests). */
export interface PreviewSurface {
  clear(): void;
  appendText(text: string): void;
  /** Appends a word, scrolled into view. */
  startWord(): TypedWord;
  /** Markup that could not be read, shown highlighted. */
  appendError(text: string, problem: MarkupProblem): void;
}

export interface PlayerPorts {
  getNodeContent(nodeId: string): string;
  /** Moves the story on (links, auto-links, options). */
  playStory(nodeId: string): void;
  /** Milliseconds per character. */
  baseSpeed(): number;
  /** Called at every node start (the preview style sheet is rebuilt there). */
  nodeStarted?(): void;
  setTimer(run: () => void, ms: number): unknown;
  clearTimer(handle: unknown): void;
  /** Called after every change of the state the view shows (status, header, options, problems). */
  changed(): void;
}

interface StyleEntry {
  tag: string;
  payload: string[];
}

const MISSING_NODE = 'missing node';
/** The fastest a text speed may make the typing (the divisor's floor). */
const MIN_SPEED_FACTOR = 0.05;

const deepCopy = <T>(value: T): T => structuredClone(value);

// The argument text of an action: what stands between the first "(" and the closing ")]".
function argumentText(raw: string): string {
  const open = raw.indexOf('(');
  if (open === -1 || !raw.endsWith(')]')) return '';
  return raw.slice(open + 1, -2);
}

export class PreviewPlayer {
  status: PreviewStatus = 'notPlaying';
  placeholder: Placeholder = '';
  variables: VariableTable = {};
  readonly snapshots: VariableTable[];
  cursor = 0;
  options: PreviewOption[] = [];
  characterName = '';
  variant = '';
  problems: MarkupProblem[] = [];

  private tokens: PreviewToken[] = [];
  private index = 0;
  private styleStack: StyleEntry[] = [];
  private speed = 30;
  private jumping = false;
  private rewinding = false;
  private timer: unknown = null;
  /** The word being typed and the next of its steps. */
  private typing: { word: TypedWord; text: string; step: number } | null = null;

  constructor(
    private readonly ports: PlayerPorts,
    private readonly surface: PreviewSurface,
    projectVariables: VariableTable,
  ) {
    this.snapshots = [deepCopy(projectVariables)];
    this.variables = deepCopy(projectVariables);
  }

  /** Plays a node from its start (every trigger of the story state). */
  play(nodeId: string): void {
    this.cancelTimer();
    this.typing = null;
    const content = this.ports.getNodeContent(nodeId);
    const placeholder: Placeholder = content === MISSING_NODE ? 'missing' : !content.trim() ? 'empty' : '';
    if (placeholder) {
      this.surface.clear();
      Object.assign(this, { status: 'notPlaying', placeholder, options: [], problems: [], characterName: '', variant: '' });
      this.ports.changed();
      return;
    }
    this.jumping = false;
    this.speed = this.ports.baseSpeed();
    this.characterName = '';
    this.variant = '';
    this.styleStack = [{ tag: 'base', payload: [] }];

    if (this.rewinding) {
      this.rewinding = false;
      this.cursor = Math.max(0, this.cursor - 1);
    } else {
      this.snapshots.push(deepCopy(this.variables));
      this.cursor = this.snapshots.length - 1;
    }
    this.variables = deepCopy(this.snapshots[this.cursor]!);

    this.status = 'playing';
    this.placeholder = '';
    const expanded = expandNode(content, this.variables);
    this.tokens = expanded.tokens;
    this.problems = expanded.problems;
    this.index = 0;
    this.options = [];
    this.surface.clear();
    this.ports.nodeStarted?.();
    this.run();
  }

  /** The next play (through `rewindStory` or `replayNode`) restores an earlier variable snapshot. */
  markRewind(): void {
    this.rewinding = true;
  }

  /** A click anywhere in the preview: continues a click wait. */
  click(): void {
    if (this.status !== 'awaitingClick' && this.status !== 'awaitingClickClear') return;
    if (this.status === 'awaitingClickClear') this.surface.clear();
    this.status = 'playing';
    this.run();
  }

  /** Shows the rest of the node at once, up to the next click wait or its end. */
  jumpToEnd(): void {
    this.jumping = true;
    if (this.status !== 'playing') return;
    this.cancelTimer();
    this.run();
  }

  /** Stops every pending step (the preview is closing). */
  dispose(): void {
    this.cancelTimer();
    this.typing = null;
    this.status = 'notPlaying';
  }

  get awaitingClick(): boolean {
    return this.status === 'awaitingClick' || this.status === 'awaitingClickClear';
  }

  private cancelTimer(): void {
    if (this.timer !== null) this.ports.clearTimer(this.timer);
    this.timer = null;
  }

  private wait(ms: number): void {
    this.timer = this.ports.setTimer(() => {
      this.timer = null;
      this.run();
    }, ms);
  }

  /** Waits between steps unless jumping or the speed is none. */
  private get instant(): boolean {
    return this.jumping || !(this.speed > 0);
  }

  // Steps until something waits (a timer, a click, the options) or the node ends. A loop, not
  // recursion, so jumping over a long node cannot exhaust the stack.
  private run(): void {
    while (this.status === 'playing' && this.timer === null) {
      if (this.typing) {
        this.typeStep();
        continue;
      }
      const token = this.tokens[this.index++];
      if (!token) {
        this.status = this.options.length ? 'awaitingOption' : 'notPlaying';
        break;
      }
      this.take(token);
    }
    this.ports.changed();
  }

  private take(token: PreviewToken): void {
    switch (token.type) {
      case 'tag':
        if (!token.closing) this.styleStack.push({ tag: token.name, payload: token.payload });
        else {
          const at = this.styleStack.map((entry) => entry.tag).lastIndexOf(token.name);
          if (at !== -1) this.styleStack.splice(at, 1);
        }
        return;
      case 'comment':
        return;
      case 'space':
        this.surface.appendText(token.text);
        return;
      case 'word':
        this.typing = { word: this.surface.startWord(), text: token.text, step: 0 };
        return;
      case 'option':
        this.options.push({ target: token.target, text: token.label });
        return;
      case 'autolink':
        this.cancelTimer();
        this.status = 'notPlaying';
        this.ports.playStory(token.target);
        return;
      case 'error':
        this.surface.appendError(token.text, token.problem);
        return;
      case 'action':
        this.act(token.text);
        return;
    }
  }

  private classes(): string[] {
    return this.styleStack.map((entry) => `revealer-${entry.tag}`);
  }

  // Step i of n shows the first i characters; after step n one more wait, then the finished word.
  private typeStep(): void {
    const typing = this.typing!;
    const characters = [...typing.text];
    if (typing.step > characters.length) {
      const payloads = this.styleStack.filter((entry) => entry.payload.some(Boolean));
      const action = payloads.length ? payloads[payloads.length - 1]!.payload.join(',') : '';
      typing.word.finish(typing.text, this.classes(), action);
      this.typing = null;
      return;
    }
    if (this.instant) {
      // Jumping: the word is completed in place at once.
      typing.step = characters.length + 1;
      return;
    }
    typing.word.show(characters.slice(0, typing.step).join(''), characters.slice(typing.step).join(''), this.classes());
    typing.step++;
    this.wait(this.speed);
  }

  private act(raw: string): void {
    // The core's reading keeps the whole name of an action written without parentheses
    // ("[AwaitClick]"), where cutting the last two characters would lose its last letter.
    const { name } = parseAction(raw);
    const argument = argumentText(raw);
    switch (name) {
      case 'Pause': {
        const seconds = Number.parseInt(argument.trim(), 10);
        if (!this.jumping && seconds >= 1) this.wait(seconds * 1000);
        return;
      }
      case 'AwaitClick':
        this.status = 'awaitingClick';
        return;
      case 'AwaitClickClear':
      case 'ClickClear':
        this.status = 'awaitingClickClear';
        return;
      case 'TextSpeed': {
        const factor = Number.parseFloat(argument.trim());
        this.speed = Number.isNaN(factor) ? 0 : this.ports.baseSpeed() / Math.max(MIN_SPEED_FACTOR, factor);
        return;
      }
      case 'SetCharacter':
        this.setCharacter(raw);
        return;
      case 'SetVariant':
        this.variant = argument.trim();
        return;
      default:
    }
  }

  // Arguments as every action reads them: no positional argument clears the header.
  private setCharacter(raw: string): void {
    const { args, kwargs } = parseAction(raw);
    this.characterName = args[0] ?? '';
    this.variant = args.length ? (kwargs.variant ?? args[1] ?? 'idle') : '';
  }
}
