import coreSource from '../narrative/markup/core.js?raw';
import revealerTemplate from '../../../runtime-templates/revealer.js?raw';
import { embedMarkupCore } from './embedMarkupCore';

/** The text of the game's revealer.js, markup core included. */
export function revealerScript(): string {
  return embedMarkupCore(revealerTemplate, coreSource);
}
