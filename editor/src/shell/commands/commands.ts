/**
 * Commands: what the editor can do, named once and reached the same way from menus, buttons and
 * keys. Pure: no DOM, no Vue; `keymap.ts` feeds key presses in.
 */

export interface Command {
  /** Dotted and unique: "panel.fileBrowser", "tool.preferences", "scene.save". */
  id: string;
  /** Locale key of the command's name as menus show it. */
  labelKey: string;
  /**
   * Key chords that run the command, such as "Mod+S", "Mod+Shift+Z" or "Escape". "Mod" is Ctrl or
   * Cmd (either, on every platform); other modifiers are "Shift" and "Alt".
   */
  keys?: readonly string[];
  /** Keys also act while the focus is in a text field (by default typing keeps its keys). */
  inTextFields?: boolean;
  run(): void | Promise<void>;
  /** A disabled command shows greyed in menus and lets its keys pass. */
  isEnabled?(): boolean;
  /** Locale key of the tooltip that says why the command is disabled. */
  disabledReasonKey?: string;
  /** For commands that switch something on and off: whether it is on (menus show a tick). */
  isChecked?(): boolean;
}

/** The parts of a key event a keymap looks at. */
export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
}

interface Chord {
  key: string;
  mod: boolean;
  shift: boolean;
  alt: boolean;
}

const modifierNames = new Set(['mod', 'shift', 'alt']);

/** Parses "Mod+Shift+Z"; throws on an unknown modifier so a typo fails when the command registers. */
export function parseChord(text: string): Chord {
  const parts = text.split('+').map((part) => part.trim());
  const key = parts.pop();
  if (!key) throw new Error(`key chord "${text}" names no key`);
  const modifiers = parts.map((part) => part.toLowerCase());
  const unknown = modifiers.find((part) => !modifierNames.has(part));
  if (unknown !== undefined) throw new Error(`key chord "${text}" has an unknown modifier "${unknown}"`);
  return { key: key.toLowerCase(), mod: modifiers.includes('mod'), shift: modifiers.includes('shift'), alt: modifiers.includes('alt') };
}

/** Whether a press is the chord: the same key and exactly the chord's modifiers. */
export function matchesChord(press: KeyPress, chord: Chord): boolean {
  const mod = press.ctrlKey || press.metaKey;
  return press.key.toLowerCase() === chord.key && mod === chord.mod && press.shiftKey === chord.shift && press.altKey === chord.alt;
}

export class CommandRegistry {
  // Newest last: a command registered later (an editor's, while its window is open) wins its keys.
  private readonly entries: { command: Command; chords: Chord[] }[] = [];

  /**
   * Adds commands; returns the function that removes them again. A command registered under an
   * id already present hides the older one until it is removed (a second mount of a view, or a
   * module reloaded while developing, never leaves two answers to one id).
   */
  register(commands: readonly Command[]): () => void {
    const added = commands.map((command) => ({ command, chords: (command.keys ?? []).map(parseChord) }));
    this.entries.push(...added);
    return () => {
      for (const entry of added) {
        const index = this.entries.indexOf(entry);
        if (index >= 0) this.entries.splice(index, 1);
      }
    };
  }

  get(id: string): Command | undefined {
    for (let i = this.entries.length - 1; i >= 0; i--) if (this.entries[i]!.command.id === id) return this.entries[i]!.command;
    return undefined;
  }

  isEnabled(id: string): boolean {
    const command = this.get(id);
    return !!command && (command.isEnabled?.() ?? true);
  }

  /** Runs a command; false when it is not registered or not enabled. */
  run(id: string): boolean {
    const command = this.get(id);
    if (!command || !(command.isEnabled?.() ?? true)) return false;
    void command.run();
    return true;
  }

  /** The newest enabled command bound to a press, or undefined. */
  commandForKey(press: KeyPress, inTextField: boolean): Command | undefined {
    for (let i = this.entries.length - 1; i >= 0; i--) {
      const { command, chords } = this.entries[i]!;
      if (this.get(command.id) !== command) continue;
      if (inTextField && !command.inTextFields) continue;
      if (!chords.some((chord) => matchesChord(press, chord))) continue;
      if (command.isEnabled?.() ?? true) return command;
    }
    return undefined;
  }

  /** Runs the command bound to a press; true when one ran (the caller then stops the key's default). */
  handleKey(press: KeyPress, inTextField: boolean): boolean {
    const command = this.commandForKey(press, inTextField);
    if (!command) return false;
    void command.run();
    return true;
  }
}
