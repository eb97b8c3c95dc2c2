/** The completion lists: what is offered for the text typed before the cursor. */

export interface CompletionEntry {
  label: string;
  detail?: string;
}

export interface CompletionResult {
  /** Offset in the line text given where the typed prefix ("[", "{", "$" or "<" included) starts. */
  from: number;
  options: CompletionEntry[];
}

export const actionEntries: readonly CompletionEntry[] = [
  { label: '[Pause(1)]', detail: 'pause for N seconds' },
  { label: '[TextSpeed(30)]', detail: 'set text reveal speed' },
  { label: '[AwaitClick()]', detail: 'wait for player click' },
  { label: '[SFX(sound_key)]', detail: 'play sound effect' },
  { label: '[Music(sound_key)]', detail: 'play music track' },
  { label: '[Voice(sound_key)]', detail: 'play voice clip' },
  { label: '[Ambient(sound_key)]', detail: 'play ambient audio' },
  // The game reads a stop's argument as a fade time, not a sound.
  { label: '[StopMusic()]', detail: 'stop music' },
  { label: '[StopAmbient()]', detail: 'stop ambient audio' },
  { label: '[AutoLink(scene_key)]', detail: 'link to scene' },
  { label: '[LinkOption(node_id,option_text)]', detail: 'player choice option' },
  { label: '[Event(event_key)]', detail: 'trigger a game event' },
  { label: '[SetCharacter(char_key)]', detail: 'set current character' },
  { label: '[CharacterVariant(variant_name)]', detail: 'set character variant' },
];

export const logicEntries: readonly CompletionEntry[] = [
  { label: '{set($var, value)}', detail: 'set a variable' },
  { label: '{print($var)}', detail: 'display variable value' },
  { label: '{if(true)}', detail: 'conditional block' },
  { label: '{for ($i in 3)}', detail: 'repeat block' },
  { label: '{log(text)}', detail: 'debug log' },
];

const builtInTags = ['b', 'i', 'u', 's', 'link'];

export interface CompletionSources {
  variables: readonly string[];
  styleKeys: readonly string[];
}

const startsWith = (label: string, typed: string) => label.slice(1).toLowerCase().startsWith(typed.toLowerCase());

/**
 * The entries for `before`, the text of the line before the cursor, or null for no list.
 * `explicit` is a request (Ctrl-Space): it shows a list even when nothing matches.
 */
export function completeAt(before: string, sources: CompletionSources, explicit = false): CompletionResult | null {
  const listed = (from: number, entries: readonly CompletionEntry[], typed: string, wholeWhenNone: boolean) => {
    const matching = entries.filter((entry) => startsWith(entry.label, typed));
    if (matching.length) return { from, options: matching };
    return wholeWhenNone || explicit ? { from, options: [...entries] } : null;
  };
  let match = /\[([A-Za-z]*)$/.exec(before);
  if (match) return listed(match.index, actionEntries, match[1]!, true);
  match = /\{([a-z]*)$/.exec(before);
  if (match) return listed(match.index, logicEntries, match[1]!, true);
  match = /\$(\w*)$/.exec(before);
  if (match) {
    return listed(
      match.index,
      sources.variables.map((name) => ({ label: `$${name}` })),
      match[1]!,
      false,
    );
  }
  match = /<([A-Za-z]*)$/.exec(before);
  if (match) {
    const names = [...new Set([...builtInTags, ...sources.styleKeys])];
    return listed(
      match.index,
      names.map((name) => ({ label: `<${name}>` })),
      match[1]!,
      false,
    );
  }
  return null;
}
