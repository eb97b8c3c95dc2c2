import { ESLint } from 'eslint';
import { beforeAll, describe, expect, it } from 'vitest';

// The repository's own configuration, run on made-up files: which imports it refuses where.
const eslint = new ESLint({ cwd: new URL('..', import.meta.url).pathname });

async function refused(filePath: string, source: string): Promise<boolean> {
  const statement = `import value from '${source}';\nexport default value;\n`;
  const code = filePath.endsWith('.vue') ? `<script setup lang="ts">\n${statement}</script>\n<template><div /></template>\n` : statement;
  const [result] = await eslint.lintText(code, { filePath });
  expect(result!.messages.filter((message) => message.fatal)).toEqual([]);
  return result!.messages.some((message) => message.ruleId === 'no-restricted-imports');
}

describe('import boundaries', () => {
  // Loading the configuration and its parsers takes seconds on a busy machine; once, before the cases.
  beforeAll(() => eslint.lintText('', { filePath: 'editor/src/shell/App.vue' }), 60_000);

  it.each([
    // project/ below shell/
    ['editor/src/project/projectStore.ts', '../shell/windows/windowList', true],
    ['editor/src/project/hub/hubProjects.ts', '../../shell/i18n', true],
    ['editor/src/project/hub/hubProjects.ts', './shellName', false],
    ['editor/src/shell/App.vue', '../project/projectStore', false],
    // models are pure
    ['editor/src/scene/editor/model/geometry.ts', 'vue', true],
    ['editor/src/scene/editor/model/geometry.ts', 'pinia', true],
    ['editor/src/scene/editor/model/geometry.ts', '../view/Canvas.vue', true],
    ['editor/src/scene/editor/model/geometry.ts', '../../document/sceneDocument', false],
    ['editor/src/scene/editor/store.ts', 'pinia', false],
    // views reach storage through the store and ports
    ['editor/src/shell/App.vue', '../project/storage/detect', true],
    ['editor/src/shell/App.vue', '../project/storage/backend', false],
    ['editor/src/scene/editor/view/useCanvas.ts', '../../../project/storage/desktopBackend', true],
    ['editor/src/project/storage/detect.ts', './desktopBackend', false],
    // a file under several boundaries keeps every one of them
    ['editor/src/project/hub/ProjectHub.vue', '../storage/hostBridge', true],
    ['editor/src/project/hub/ProjectHub.vue', '../../shell/ui/OxSwitch.vue', true],
    ['editor/src/project/files/model/tree.ts', '../../../shell/i18n', true],
    ['editor/src/project/files/model/tree.ts', 'vue', true],
  ])('%s importing %s: refused %s', async (filePath, source, expected) => {
    expect(await refused(filePath, source)).toBe(expected);
  });
});
