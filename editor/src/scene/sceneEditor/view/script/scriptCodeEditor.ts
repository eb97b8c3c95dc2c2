// The scene script editor: CodeMirror 6 behind the few calls the script view needs. The view loads
// this module with import() when script mode first opens, so CodeMirror never reaches the first
// screen; later openings reuse the loaded module.
import {
  autocompletion,
  closeBrackets,
  closeBracketsKeymap,
  type Completion,
  type CompletionContext,
  type CompletionResult,
} from '@codemirror/autocomplete';
import { defaultKeymap, history, historyKeymap, indentWithTab } from '@codemirror/commands';
import { javascript } from '@codemirror/lang-javascript';
import {
  bracketMatching,
  defaultHighlightStyle,
  foldGutter,
  foldKeymap,
  indentOnInput,
  indentUnit,
  syntaxHighlighting,
  syntaxTree,
} from '@codemirror/language';
import { lintGutter, setDiagnostics } from '@codemirror/lint';
import { highlightSelectionMatches, search, searchKeymap } from '@codemirror/search';
import { EditorSelection, EditorState } from '@codemirror/state';
import { EditorView, highlightActiveLine, highlightActiveLineGutter, keymap, lineNumbers } from '@codemirror/view';
import { completeScript, type CompletionScope } from '../../model/scriptCompletion';
import type { ScriptDiagnostic, ScriptEditorPosition } from '../../model/scriptText';
import { changedRange } from '../../../../shell/ui/changedRange';

export interface ScriptEditorOptions {
  parent: HTMLElement;
  text: string;
  position: ScriptEditorPosition | null;
  /** The editable area's accessible name. */
  label: string;
  onChange(text: string): void;
  /** What completion offers from the scene and the project, read when completion asks. */
  completionScope(): CompletionScope;
  /** Escape with nothing else to close (search panel, selection): the view moves the focus out. */
  onEscape(): void;
}

export interface ScriptCodeEditor {
  text(): string;
  /** Replaces the whole text (an edit made elsewhere), keeping the caret where the text allows. */
  replaceText(text: string): void;
  showDiagnostic(diagnostic: ScriptDiagnostic | null): void;
  position(): ScriptEditorPosition;
  focus(): void;
  destroy(): void;
}

const theme = EditorView.theme({
  '&': { height: '100%', fontSize: '13px', color: 'var(--color-text)', backgroundColor: 'var(--color-bg)' },
  '&.cm-focused': { outline: 'none' },
  '.cm-scroller': { fontFamily: '"Cascadia Code", "Fira Code", monospace', lineHeight: '1.6' },
  '.cm-content': { caretColor: 'var(--color-text)' },
  '.cm-gutters': {
    backgroundColor: 'var(--color-surface)',
    color: 'var(--color-text-muted)',
    borderRight: '1px solid var(--color-border)',
  },
  '.cm-activeLine, .cm-activeLineGutter': { backgroundColor: 'var(--color-hover)' },
  '.cm-tooltip': {
    backgroundColor: 'var(--color-surface)',
    color: 'var(--color-text)',
    border: '1px solid var(--color-border)',
  },
  '.cm-tooltip.cm-tooltip-autocomplete > ul': { fontFamily: '"Cascadia Code", "Fira Code", monospace', maxHeight: '16em' },
  '.cm-tooltip.cm-tooltip-autocomplete > ul > li[aria-selected]': {
    backgroundColor: 'var(--color-accent)',
    color: 'var(--color-on-accent)',
  },
  '.cm-completionDetail': { color: 'inherit', opacity: '0.7', marginLeft: '1em' },
  '&.cm-focused .cm-selectionBackground, .cm-selectionBackground, ::selection': {
    backgroundColor: 'color-mix(in srgb, var(--color-accent) 30%, transparent)',
  },
});

const literalNodes: Record<string, 'string' | 'comment'> = {
  String: 'string',
  TemplateString: 'string',
  LineComment: 'comment',
  BlockComment: 'comment',
};

/** The completion source: the model's answer, applied with its own range and selection. */
function scriptCompletions(scope: () => CompletionScope) {
  return (context: CompletionContext): CompletionResult | null => {
    const { state, pos, explicit } = context;
    const started = performance.now();
    const inLiteral = literalNodes[syntaxTree(state).resolveInner(pos, -1).name] ?? null;
    const answer = completeScript({ text: state.sliceDoc(), cursor: pos, explicit, inLiteral }, scope());
    // How long the answer took, for the scene editor's benchmark (it must fit in a frame).
    if (context.view) context.view.dom.dataset.completionMs = (performance.now() - started).toFixed(2);
    if (!answer?.options.length) return null;
    const options: Completion[] = answer.options.map((option) => ({
      label: option.label,
      type: option.kind,
      detail: option.detail,
      apply(view) {
        view.dispatch({
          changes: { from: answer.from, to: answer.to, insert: option.insert },
          selection: { anchor: answer.from + option.select.anchor, head: answer.from + option.select.head },
          userEvent: 'input.complete',
          scrollIntoView: true,
        });
      },
    }));
    // The model filters and orders; the list keeps its order rather than being re-ranked.
    return { from: answer.from, options, filter: false };
  };
}

export function createScriptEditor(options: ScriptEditorOptions): ScriptCodeEditor {
  // Set while the text is replaced from outside, so the change is not echoed back as an edit.
  let replacing = false;
  const clamp = (offset: number, length: number) => Math.min(Math.max(offset, 0), length);
  const cursor = clamp(options.position?.cursor ?? 0, options.text.length);

  const view = new EditorView({
    parent: options.parent,
    state: EditorState.create({
      doc: options.text,
      selection: EditorSelection.cursor(cursor),
      extensions: [
        lineNumbers(),
        highlightActiveLineGutter(),
        foldGutter(),
        lintGutter(),
        history(),
        indentUnit.of('  '),
        EditorState.tabSize.of(2),
        indentOnInput(),
        bracketMatching(),
        closeBrackets(),
        autocompletion({ override: [scriptCompletions(options.completionScope)], icons: true }),
        highlightActiveLine(),
        highlightSelectionMatches(),
        search({ top: true }),
        javascript(),
        syntaxHighlighting(defaultHighlightStyle, { fallback: true }),
        EditorView.lineWrapping,
        keymap.of([
          ...closeBracketsKeymap,
          ...searchKeymap,
          ...foldKeymap,
          ...defaultKeymap,
          ...historyKeymap,
          indentWithTab,
          {
            key: 'Escape',
            run: () => {
              options.onEscape();
              return true;
            },
          },
        ]),
        theme,
        EditorView.contentAttributes.of({ spellcheck: 'false', autocorrect: 'off', autocapitalize: 'off', 'aria-label': options.label }),
        EditorView.updateListener.of((update) => {
          if (update.docChanged && !replacing) options.onChange(update.state.sliceDoc());
        }),
      ],
    }),
  });
  if (options.position) {
    const { scrollTop } = options.position;
    view.dispatch({ effects: EditorView.scrollIntoView(cursor, { y: 'start' }) });
    requestAnimationFrame(() => (view.scrollDOM.scrollTop = scrollTop));
  }

  return {
    text: () => view.state.sliceDoc(),
    replaceText(text) {
      const old = view.state.sliceDoc();
      if (old === text) return;
      replacing = true;
      try {
        view.dispatch({ changes: changedRange(old, text) });
      } finally {
        replacing = false;
      }
    },
    showDiagnostic(diagnostic) {
      const length = view.state.doc.length;
      const diagnostics = diagnostic
        ? [
            {
              from: clamp(diagnostic.from, length),
              to: clamp(diagnostic.to, length),
              severity: 'error' as const,
              message: diagnostic.message,
            },
          ]
        : [];
      view.dispatch(setDiagnostics(view.state, diagnostics));
    },
    position: () => ({ cursor: view.state.selection.main.head, scrollTop: view.scrollDOM.scrollTop }),
    focus: () => view.focus(),
    destroy: () => view.destroy(),
  };
}
