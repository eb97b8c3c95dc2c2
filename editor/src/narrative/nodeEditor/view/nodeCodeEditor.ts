// The node editor's text area: CodeMirror 6 behind the few calls the window needs. The window loads
// this module with import() when it opens, so CodeMirror never reaches the first screen.
import { autocompletion, completionKeymap, type CompletionContext, type CompletionResult } from '@codemirror/autocomplete';
import { defaultKeymap, history, historyKeymap, indentWithTab } from '@codemirror/commands';
import { Annotation, EditorSelection, EditorState, Prec, type Extension } from '@codemirror/state';
import {
  Decoration,
  drawSelection,
  EditorView,
  highlightActiveLine,
  highlightActiveLineGutter,
  keymap,
  lineNumbers,
  ViewPlugin,
  type DecorationSet,
  type ViewUpdate,
} from '@codemirror/view';
import { completeAt, type CompletionSources } from '../model/completion';
import { colouringStart, highlightMarks, highlightStyles } from '../model/highlight';
import { applyTemplate, type Template } from '../model/insertion';
import { changedRange } from '../../../shell/ui/changedRange';

export interface NodeEditorOptions {
  parent: HTMLElement;
  text: string;
  /** The editable area's accessible name. */
  label: string;
  showGutter: boolean;
  /** The texts Shift-Enter and Ctrl-Enter insert, escapes already turned into characters. */
  insertions(): { shiftEnter: string; ctrlEnter: string };
  completionSources(): CompletionSources;
  translate(key: string): string;
  /** A change made by the author; `text` reads the whole text only when called. */
  onUserChange(text: () => string): void;
  onBlur?(): void;
}

export interface NodeCodeEditor {
  text(): string;
  /** Replaces the text with one changed elsewhere, keeping the caret where the text allows. */
  replaceText(text: string): void;
  /** Starts over with another node's text: a fresh undo history, the caret at the start. */
  reset(text: string): void;
  insertTemplate(template: Template): void;
  focus(): void;
  destroy(): void;
}

/** Marks a transaction that brings a change from outside, so it is not copied back to the node. */
const external = Annotation.define<boolean>();

const markClasses = Object.fromEntries(Object.keys(highlightStyles).map((cls) => [cls, Decoration.mark({ class: cls })])) as Record<
  string,
  Decoration
>;

// Colouring only looks at what is on screen, so a long node costs no more per key than a short one.
const colouring = ViewPlugin.fromClass(
  class {
    decorations: DecorationSet;
    constructor(view: EditorView) {
      this.decorations = this.build(view);
    }
    update(update: ViewUpdate) {
      if (update.docChanged || update.viewportChanged) this.decorations = this.build(update.view);
    }
    build(view: EditorView): DecorationSet {
      const ranges = [];
      const doc = view.state.doc;
      for (const { from, to } of view.visibleRanges) {
        // A comment opened up to a few thousand characters above the view still colours it.
        const lookBack = Math.max(0, from - 4000);
        const start = lookBack + colouringStart(doc.sliceString(lookBack, from), from - lookBack);
        for (const mark of highlightMarks(doc.sliceString(start, to), start)) {
          if (mark.to > from) ranges.push(markClasses[mark.cls]!.range(Math.max(mark.from, from), mark.to));
        }
      }
      return Decoration.set(ranges, true);
    }
  },
  { decorations: (plugin) => plugin.decorations },
);

const theme = EditorView.theme({
  '&': {
    height: '100%',
    fontSize: 'var(--node-editor-font-size, 14px)',
    color: 'var(--node-editor-text, var(--color-text))',
    backgroundColor: 'var(--node-editor-background, var(--color-bg))',
  },
  '&.cm-focused': { outline: 'none' },
  '.cm-scroller': {
    fontFamily: 'var(--node-editor-font)',
    lineHeight: 'var(--node-editor-line-height, 1.6)',
  },
  '.cm-content': { caretColor: 'var(--node-editor-text, var(--color-text))', padding: '8px 0' },
  '.cm-gutters': {
    backgroundColor: 'var(--color-surface)',
    color: 'var(--color-text-muted)',
    borderRight: '1px solid var(--color-border)',
  },
  '.cm-activeLine, .cm-activeLineGutter': { backgroundColor: 'var(--color-hover)' },
  '&.cm-focused .cm-selectionBackground, .cm-selectionBackground, ::selection': {
    backgroundColor: 'color-mix(in srgb, var(--color-accent) 30%, transparent)',
  },
  ...Object.fromEntries(Object.entries(highlightStyles).map(([cls, style]) => [`.${cls}`, style])),
});

function completionSource(options: NodeEditorOptions) {
  return (context: CompletionContext): CompletionResult | null => {
    const line = context.state.doc.lineAt(context.pos);
    const found = completeAt(line.text.slice(0, context.pos - line.from), options.completionSources(), context.explicit);
    if (!found) return null;
    return {
      from: line.from + found.from,
      options: found.options.map((entry) => ({ label: entry.label, detail: entry.detailKey && options.translate(entry.detailKey) })),
      // The lists are already filtered by the rules of the markup.
      filter: false,
    };
  };
}

export function createNodeEditor(options: NodeEditorOptions): NodeCodeEditor {
  const insert = (which: 'shiftEnter' | 'ctrlEnter') => (view: EditorView) => {
    const text = options.insertions()[which];
    view.dispatch(view.state.replaceSelection(text), { userEvent: 'input', scrollIntoView: true });
    return true;
  };

  const extensions = (): Extension[] => [
    options.showGutter ? [lineNumbers(), highlightActiveLineGutter()] : [],
    history(),
    drawSelection(),
    highlightActiveLine(),
    EditorView.lineWrapping,
    autocompletion({ override: [completionSource(options)], icons: false }),
    colouring,
    Prec.high(
      keymap.of([
        { key: 'Shift-Enter', run: insert('shiftEnter') },
        { key: 'Ctrl-Enter', run: insert('ctrlEnter') },
      ]),
    ),
    keymap.of([...completionKeymap, ...defaultKeymap, ...historyKeymap, indentWithTab]),
    theme,
    EditorView.contentAttributes.of({ spellcheck: 'true', 'aria-label': options.label }),
    EditorView.updateListener.of((update) => {
      if (update.docChanged && update.transactions.some((tr) => tr.docChanged && !tr.annotation(external))) {
        options.onUserChange(() => update.state.sliceDoc());
      }
    }),
    EditorView.domEventHandlers({ blur: () => void options.onBlur?.() }),
  ];

  const view = new EditorView({ parent: options.parent, state: EditorState.create({ doc: options.text, extensions: extensions() }) });

  return {
    text: () => view.state.sliceDoc(),
    replaceText(text) {
      const old = view.state.sliceDoc();
      if (old === text) return;
      view.dispatch({
        changes: changedRange(old, text),
        annotations: [external.of(true)],
      });
    },
    reset(text) {
      view.setState(EditorState.create({ doc: text, extensions: extensions() }));
    },
    insertTemplate(template) {
      const { from, to } = view.state.selection.main;
      const edit = applyTemplate(view.state.sliceDoc(), from, to, template);
      view.dispatch({
        changes: { from: edit.from, to: edit.to, insert: edit.insert },
        selection: EditorSelection.single(edit.anchor, edit.head),
        userEvent: 'input',
        scrollIntoView: true,
      });
      view.focus();
    },
    focus: () => view.focus(),
    destroy: () => view.destroy(),
  };
}
