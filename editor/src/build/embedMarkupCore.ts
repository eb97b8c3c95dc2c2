/**
 * Puts the story markup core into the game's revealer.js, so the game reads markup with exactly
 * the code the editor uses. The core module ends with an end marker followed by its ES exports;
 * everything before the marker is plain script and is copied verbatim.
 */

export const MARKUP_CORE_PLACEHOLDER = '/* @@MARKUP_CORE@@ */';
const CORE_END_MARKER = '// ---- end of the embedded core';

/** The part of the core module that the game carries: all of it up to the end marker. */
export function embeddableCore(coreSource: string): string {
  const end = coreSource.indexOf(CORE_END_MARKER);
  if (end === -1) throw new Error('The markup core has no end marker.');
  return coreSource.slice(0, end);
}

/** The revealer template with the core in place of its placeholder. */
export function embedMarkupCore(revealerTemplate: string, coreSource: string): string {
  const at = revealerTemplate.indexOf(MARKUP_CORE_PLACEHOLDER);
  if (at === -1) throw new Error('The revealer template has no markup core placeholder.');
  return (
    revealerTemplate.slice(0, at) +
    embeddableCore(coreSource) +
    revealerTemplate.slice(at + MARKUP_CORE_PLACEHOLDER.length)
  );
}
