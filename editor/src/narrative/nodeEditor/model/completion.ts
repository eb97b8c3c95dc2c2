/** The completion lists: what is offered for the text typed before the cursor. */

export interface CompletionEntry {
  label: string;
  /** Locale key of the text shown beside the label. */
  detailKey?: string;
}

export interface CompletionResult {
  /** Offset in the line text given where the typed prefix ("[", "{", "$" or "<" included) starts. */
  from: number;
  options: CompletionEntry[];
}

export const actionEntries: readonly CompletionEntry[] = [
  { label: '[Pause(1)]', detailKey: 'nodeEditor.completion.pause' },
  { label: '[TextSpeed(30)]', detailKey: 'nodeEditor.completion.textSpeed' },
  { label: '[AwaitClick()]', detailKey: 'nodeEditor.completion.awaitClick' },
  { label: '[SFX(sound_key)]', detailKey: 'nodeEditor.completion.sfx' },
  { label: '[Music(sound_key)]', detailKey: 'nodeEditor.completion.music' },
  { label: '[Voice(sound_key)]', detailKey: 'nodeEditor.completion.voice' },
  { label: '[Ambient(sound_key)]', detailKey: 'nodeEditor.completion.ambient' },
  // The game reads a stop's argument as a fade time, not a sound.
  { label: '[StopMusic()]', detailKey: 'nodeEditor.completion.stopMusic' },
  { label: '[StopAmbient()]', detailKey: 'nodeEditor.completion.stopAmbient' },
  { label: '[AutoLink(scene_key)]', detailKey: 'nodeEditor.completion.autoLink' },
  { label: '[LinkOption(node_id,option_text)]', detailKey: 'nodeEditor.completion.linkOption' },
  { label: '[Event(event_key)]', detailKey: 'nodeEditor.completion.event' },
  { label: '[SetCharacter(char_key)]', detailKey: 'nodeEditor.completion.setCharacter' },
  { label: '[CharacterVariant(variant_name)]', detailKey: 'nodeEditor.completion.characterVariant' },
];

export const logicEntries: readonly CompletionEntry[] = [
  { label: '{set($var, value)}', detailKey: 'nodeEditor.completion.set' },
  { label: '{print($var)}', detailKey: 'nodeEditor.completion.print' },
  { label: '{if(true)}', detailKey: 'nodeEditor.completion.if' },
  { label: '{for ($i in 3)}', detailKey: 'nodeEditor.completion.for' },
  { label: '{log(text)}', detailKey: 'nodeEditor.completion.log' },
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
