// The variables' editing state: an undo history over the project store's `variables`, writing
// "variables.json" whole after every change. The project store loads the table; whatever it loads
// (opening a project, a restored snapshot) starts the history over.
import { defineStore } from 'pinia';
import { shallowRef, watch } from 'vue';
import type { Transaction } from '../../project/documents/history';
import { persistDocument } from '../../project/documents/persistDocument';
import { useProjectStore } from '../../project/projectStore';
import { createVariableHistory, variablesPath, withoutVariable, withVariable, type VariableTable } from './model/variableTable';

export const useVariablesStore = defineStore('variables', () => {
  const project = useProjectStore();
  const history = createVariableHistory(project.variables);
  const file = persistDocument(history, {
    path: variablesPath,
    writer: { writeDocument: (path, content) => project.writeDocument(path, content) },
  });
  const canUndo = shallowRef(false);
  const canRedo = shallowRef(false);

  history.subscribe((transaction) => {
    canUndo.value = history.canUndo;
    canRedo.value = history.canRedo;
    if (project.variables !== transaction.doc) project.variables = transaction.doc as Record<string, unknown>;
  });
  watch(
    () => project.variables,
    (table) => {
      if (table !== history.doc) history.dispatch({ origin: 'load', doc: table, source: 'file' });
    },
    { flush: 'sync' },
  );

  // Writing is fire-and-forget: callers need not wait, and a failed write is logged. The promise
  // tells whether this change reached the file (true also when it wrote nothing).
  async function written(transaction: Transaction<VariableTable> | null): Promise<boolean> {
    try {
      if (transaction) await file.written(transaction);
      return true;
    } catch (error) {
      console.error('"variables.json" could not be written:', error);
      return false;
    }
  }

  /** Stores the value under the name; with `write` false the change waits for the next written one. */
  const addVariable = (name: string, value: unknown, write = true) =>
    written(history.dispatch({ doc: withVariable(history.doc, name, value), label: 'variable.set', persist: write }));
  const removeVariable = (name: string, write = true) =>
    written(history.dispatch({ doc: withoutVariable(history.doc, name), label: 'variable.remove', persist: write }));

  return {
    canUndo,
    canRedo,
    addVariable,
    updateVariable: addVariable,
    removeVariable,
    undoVariables: () => written(history.undo()),
    redoVariables: () => written(history.redo()),
  };
});
