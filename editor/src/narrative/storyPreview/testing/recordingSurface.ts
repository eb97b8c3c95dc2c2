// A surface that keeps the preview's text area as data, for the player's tests.
import type { MarkupProblem } from '../model/expand';
import type { PreviewSurface } from '../model/player';

export type Piece =
  | { kind: 'text'; text: string }
  | { kind: 'typing'; visible: string; hidden: string; classes: readonly string[] }
  | { kind: 'word'; text: string; classes: readonly string[]; action: string }
  | { kind: 'error'; text: string; problem: MarkupProblem };

export interface RecordingSurface extends PreviewSurface {
  pieces: Piece[];
  /** What a reader sees: finished words, spaces, the typed part of a word, errors in «». */
  shown(): string;
}

export function recordingSurface(): RecordingSurface {
  const surface: RecordingSurface = {
    pieces: [],
    clear: () => void (surface.pieces = []),
    appendText: (text) => void surface.pieces.push({ kind: 'text', text }),
    startWord() {
      const piece: Piece = { kind: 'typing', visible: '', hidden: '', classes: [] };
      surface.pieces.push(piece);
      return {
        show: (visible, hidden, classes) => Object.assign(piece, { visible, hidden, classes }),
        finish: (text, classes, action) => {
          const at = surface.pieces.indexOf(piece);
          if (at !== -1) surface.pieces[at] = { kind: 'word', text, classes, action };
        },
      };
    },
    appendError: (text, problem) => void surface.pieces.push({ kind: 'error', text, problem }),
    shown: () =>
      surface.pieces
        .map((piece) => (piece.kind === 'typing' ? piece.visible : piece.kind === 'error' ? `«${piece.text}»` : piece.text))
        .join(''),
  };
  return surface;
}
