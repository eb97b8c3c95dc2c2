import { beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { messages } from '../../editor/src/shell/i18n';
import { useBuiltEditorInChromium } from '../support/session';

const english = messages.en as unknown as {
  hub: { create: { persistGranted: string; persistRefused: string }; errors: { settingsMissing: string } };
};

// Browser projects against Chromium's real origin-private storage: the request to keep that
// storage, and a project that lost its settings file.
describe('browser storage in Chromium', () => {
  const session = useBuiltEditorInChromium();
  let page: Page;

  beforeAll(async () => {
    page = await session.context.newPage();
    // Records what the browser answers, without changing it.
    await page.addInitScript(() => {
      const persist = StorageManager.prototype.persist;
      const answers: boolean[] = [];
      (window as unknown as { persistAnswers: boolean[] }).persistAnswers = answers;
      StorageManager.prototype.persist = async function () {
        const answer = await persist.call(this);
        answers.push(answer);
        return answer;
      };
    });
    await page.goto(session.url);
  });

  const persistAnswers = () => page.evaluate(() => (window as unknown as { persistAnswers: boolean[] }).persistAnswers);

  async function createBlank(name: string) {
    await page.getByRole('tab', { name: 'Templates' }).click();
    await page.getByRole('button', { name: /Blank Project/ }).click();
    const create = page.getByRole('dialog', { name: 'New Project' });
    await create.getByLabel('Browser Storage').check();
    await create.getByRole('textbox').fill(name);
    await create.getByRole('button', { name: 'Create Project' }).click();
    await page.getByRole('button', { name: 'Main menu' }).waitFor();
  }

  async function closeProject() {
    await page.getByRole('button', { name: 'Main menu' }).click();
    await page.getByRole('menuitem', { name: 'Close Project' }).click();
    await page.getByRole('tab', { name: 'My Projects' }).waitFor();
  }

  it('asks to keep the storage with the first project only, and the storage hint shows the answer', async () => {
    await createBlank('First Light');
    const answers = await persistAnswers();
    expect(answers).toHaveLength(1);
    expect(await page.evaluate(() => navigator.storage.persisted())).toBe(answers[0]);
    await closeProject();

    await page.getByRole('tab', { name: 'Templates' }).click();
    await page.getByRole('button', { name: /Blank Project/ }).click();
    const create = page.getByRole('dialog', { name: 'New Project' });
    await create.getByLabel('Browser Storage').check();
    const hint = english.hub.create[answers[0] ? 'persistGranted' : 'persistRefused'];
    await create.getByRole('status').getByText(hint).waitFor();
    await create.getByRole('button', { name: 'Cancel' }).click();

    await createBlank('Second Light');
    expect(await persistAnswers()).toHaveLength(1);
    await closeProject();
  });

  it('says why a project whose project.json is gone cannot be opened, and writes nothing into it', async () => {
    const listing = () =>
      page.evaluate(async () => {
        const project = await (
          await (await navigator.storage.getDirectory()).getDirectoryHandle('projects')
        ).getDirectoryHandle('First Light');
        const found: Record<string, number> = {};
        for await (const [name, handle] of project.entries()) {
          found[name] = handle.kind === 'file' ? (await (handle as FileSystemFileHandle).getFile()).size : -1;
        }
        return found;
      });
    await page.evaluate(async () => {
      const project = await (
        await (await navigator.storage.getDirectory()).getDirectoryHandle('projects')
      ).getDirectoryHandle('First Light');
      await project.removeEntry('project.json');
    });
    const before = await listing();
    expect(before).not.toHaveProperty(['project.json']);

    await page.reload();
    await page.getByRole('tab', { name: 'My Projects' }).click();
    await page.locator('[data-project="First Light"] .card__open').click();
    const alert = page.getByRole('dialog', { name: 'Could Not Open Project' });
    await alert.getByText(english.hub.errors.settingsMissing).waitFor();
    await alert.getByRole('button', { name: 'OK' }).click();
    expect(await page.getByRole('button', { name: 'Main menu' }).count()).toBe(0);
    expect(await listing()).toEqual(before);
  });
});
