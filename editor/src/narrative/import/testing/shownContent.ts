// Shared by the importer tests: what the story markup makes of imported content.
import { expandLogic, tokenise } from '../../markup/core.js';

export interface ShownContent {
  /** The text a reader sees, tags left out. */
  text: string;
  /** Actions and tags the markup would run or open, as written. */
  active: string[];
}

export function shown(content: string): ShownContent {
  const context = {
    lookup: () => undefined,
    assign: () => {},
    assignLocal: () => {},
    log: () => {},
    warn: (...args: unknown[]) => {
      throw new Error(`markup warning: ${args.join(' ')}`);
    },
  };
  const tokens = expandLogic(tokenise(content), context as never) as { type: string; text: string }[];
  return {
    text: tokens
      .filter((token) => token.type === 'word' || token.type === 'space')
      .map((token) => token.text)
      .join(''),
    active: tokens.filter((token) => token.type === 'action' || token.type === 'tag').map((token) => token.text),
  };
}
