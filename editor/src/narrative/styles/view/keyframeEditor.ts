// The code editor of a keyframe body: CodeMirror 6 behind the few calls the style form needs. The
// form loads this module with import() when an animation is shown, so CodeMirror never reaches
// the first screen. The adapter owns the editor's DOM inside the element it is given.
import { defaultKeymap, history, historyKeymap } from '@codemirror/commands';
import { EditorState } from '@codemirror/state';
import { EditorView, keymap } from '@codemirror/view';

export interface KeyframeEditorOptions {
  parent: HTMLElement;
  text: string;
  /** The editable area's accessible name. */
  label: string;
  onChange(text: string): void;
}

export interface KeyframeEditor {
  /** Shows a text set from outside (a preset, an undo) without reporting it back. */
  setText(text: string): void;
  destroy(): void;
}

const theme = EditorView.theme({
  '&': {
    color: 'var(--color-text)',
    backgroundColor: 'var(--color-bg)',
    fontSize: '12px',
    border: '1px solid var(--color-border)',
    borderRadius: 'var(--radius-1)',
  },
  '&.cm-focused': { outline: 'none', boxShadow: 'var(--focus-ring)' },
  '.cm-content': { caretColor: 'var(--color-text)', fontFamily: 'ui-monospace, monospace', minHeight: '3.2em' },
});

export function createKeyframeEditor(options: KeyframeEditorOptions): KeyframeEditor {
  let quiet = false;
  const view = new EditorView({
    parent: options.parent,
    state: EditorState.create({
      doc: options.text,
      extensions: [
        history(),
        // Tab stays with the page, so the keyboard can leave the editor.
        keymap.of([...defaultKeymap, ...historyKeymap]),
        EditorView.lineWrapping,
        EditorView.contentAttributes.of({ 'aria-label': options.label }),
        theme,
        EditorView.updateListener.of((update) => {
          if (update.docChanged && !quiet) options.onChange(update.state.doc.toString());
        }),
      ],
    }),
  });
  return {
    setText(text) {
      if (text === view.state.doc.toString()) return;
      quiet = true;
      view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } });
      quiet = false;
    },
    destroy: () => view.destroy(),
  };
}
