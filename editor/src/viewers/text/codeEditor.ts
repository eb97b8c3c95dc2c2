// The text viewer's code editor: CodeMirror 6 behind the few calls the viewer needs. The viewer
// loads this module with import() when its window opens, so CodeMirror never reaches the first
// screen. The adapter owns the editor's DOM inside the element it is given.
import { defaultKeymap, history, historyKeymap, indentWithTab } from '@codemirror/commands';
import { Compartment, EditorState, type Extension } from '@codemirror/state';
import { EditorView, highlightActiveLine, highlightActiveLineGutter, keymap, lineNumbers } from '@codemirror/view';
import { editorFontStack, lineSeparatorOf } from './model/textStatus';

/** What the viewer shows after every editor update. */
export interface EditorStatus {
  /** 1-based caret line and column. */
  line: number;
  column: number;
  /** Characters in the main selection. */
  selected: number;
  lines: number;
  /** The editor's text differs from the text last loaded or saved. */
  dirty: boolean;
}

export interface CodeEditorOptions {
  parent: HTMLElement;
  text: string;
  readOnly: boolean;
  wrap: boolean;
  lineNumbers: boolean;
  /** A font family to put first, or "" for the default stack. */
  font: string;
  /** The editable area's accessible name. */
  label: string;
  onStatus(status: EditorStatus): void;
}

export interface CodeEditor {
  /** The editor's text, with the file's own line breaks. */
  text(): string;
  /** Makes the given text the one the dirty flag compares against (after a save). */
  markClean(text: string): void;
  setReadOnly(readOnly: boolean): void;
  setWrap(wrap: boolean): void;
  setLineNumbers(show: boolean): void;
  setFont(family: string): void;
  hasFocus(): boolean;
  focus(): void;
  destroy(): void;
}

const fontTheme = (family: string) =>
  EditorView.theme({
    '&': { height: '100%', fontSize: '13px' },
    '.cm-scroller': { fontFamily: editorFontStack(family), lineHeight: '1.7' },
  });

// Colours come from the design tokens, so the editor follows the light and dark themes.
const tokenTheme = EditorView.theme({
  '&': { color: 'var(--color-text)', backgroundColor: 'var(--color-bg)' },
  '&.cm-focused': { outline: 'none' },
  '.cm-content': { caretColor: 'var(--color-text)' },
  '.cm-gutters': {
    backgroundColor: 'var(--color-surface)',
    color: 'var(--color-text-muted)',
    borderRight: '1px solid var(--color-border)',
  },
  '.cm-activeLine, .cm-activeLineGutter': { backgroundColor: 'var(--color-hover)' },
  '&.cm-focused .cm-selectionBackground, .cm-selectionBackground, ::selection': {
    backgroundColor: 'color-mix(in srgb, var(--color-accent) 30%, transparent)',
  },
});

export function createCodeEditor(options: CodeEditorOptions): CodeEditor {
  const readOnly = new Compartment();
  const wrap = new Compartment();
  const numbers = new Compartment();
  const font = new Compartment();
  const separator = lineSeparatorOf(options.text);
  let clean = options.text;

  const numbersExtension = (show: boolean): Extension => (show ? [lineNumbers(), highlightActiveLineGutter()] : []);
  // The whole text is compared only when it changed; caret moves reuse the last answer.
  let dirty = false;
  const statusOf = (state: EditorState, textChanged: boolean): EditorStatus => {
    if (textChanged) dirty = state.sliceDoc() !== clean;
    const main = state.selection.main;
    const line = state.doc.lineAt(main.head);
    return { line: line.number, column: main.head - line.from + 1, selected: main.to - main.from, lines: state.doc.lines, dirty };
  };

  const view = new EditorView({
    parent: options.parent,
    state: EditorState.create({
      doc: options.text,
      extensions: [
        separator ? EditorState.lineSeparator.of(separator) : [],
        history(),
        keymap.of([...defaultKeymap, ...historyKeymap, indentWithTab]),
        highlightActiveLine(),
        numbers.of(numbersExtension(options.lineNumbers)),
        wrap.of(options.wrap ? EditorView.lineWrapping : []),
        readOnly.of(EditorState.readOnly.of(options.readOnly)),
        font.of(fontTheme(options.font)),
        tokenTheme,
        EditorView.contentAttributes.of({ spellcheck: 'false', autocorrect: 'off', autocapitalize: 'off', 'aria-label': options.label }),
        EditorView.updateListener.of((update) => {
          if (update.docChanged || update.selectionSet) options.onStatus(statusOf(update.state, update.docChanged));
        }),
      ],
    }),
  });
  options.onStatus(statusOf(view.state, true));

  const reconfigure = (compartment: Compartment, extension: Extension) => view.dispatch({ effects: compartment.reconfigure(extension) });
  return {
    text: () => view.state.sliceDoc(),
    markClean(text) {
      clean = text;
      options.onStatus(statusOf(view.state, true));
    },
    setReadOnly: (value) => reconfigure(readOnly, EditorState.readOnly.of(value)),
    setWrap: (value) => reconfigure(wrap, value ? EditorView.lineWrapping : []),
    setLineNumbers: (value) => reconfigure(numbers, numbersExtension(value)),
    setFont: (family) => reconfigure(font, fontTheme(family)),
    hasFocus: () => view.hasFocus,
    focus: () => view.focus(),
    destroy: () => view.destroy(),
  };
}
