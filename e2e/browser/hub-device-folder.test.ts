import { beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { screenshotDir } from '../support/browser';
import { useBuiltEditorInChromium } from '../support/session';

// The built editor creating a project in a folder "on the device". Headless Chromium cannot
// answer its folder picker, so the picker hands out an origin-private folder, which the device
// back-end uses through the same folder-handle API as a folder on the disk.
describe('a new project in a device folder', () => {
  const session = useBuiltEditorInChromium();
  let page: Page;
  const errors: string[] = [];

  beforeAll(async () => {
    page = await session.context.newPage();
    await page.addInitScript(() => {
      Object.assign(window, {
        showDirectoryPicker: async () => (await navigator.storage.getDirectory()).getDirectoryHandle('Documents', { create: true }),
      });
    });
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
    await page.goto(session.url);
  });

  it('shows each template with its own preview picture', async () => {
    const previews = await page
      .locator('img[data-preview]')
      .evaluateAll((images) => images.map((image) => [image.getAttribute('data-preview'), (image as HTMLImageElement).naturalWidth > 0]));
    expect(previews).toEqual([
      ['blank', true],
      ['basic_narrative', true],
      ['basic_template', true],
    ]);
    await page.screenshot({ path: `${screenshotDir}/hub-templates.png` });
  });

  it('offers "Initialize Git" only for a device folder and makes the repository there', async () => {
    await page.getByRole('button', { name: /Blank Project/ }).click();
    const create = page.getByRole('dialog', { name: 'New Project' });
    const git = create.getByRole('checkbox', { name: /Initialize Git/ });
    await create.getByLabel('Browser Storage').check();
    expect(await git.isDisabled()).toBe(true);
    await create.getByLabel('This Device').check();
    expect(await git.isDisabled()).toBe(false);
    await git.check();
    await create.getByRole('textbox').fill('Tide Pools');
    await create.getByRole('button', { name: 'Create Project' }).click();
    await page.getByRole('button', { name: 'Main menu' }).waitFor();

    const repository = async () =>
      page.evaluate(async () => {
        const project = await (
          await (await navigator.storage.getDirectory()).getDirectoryHandle('Documents')
        ).getDirectoryHandle('Tide Pools');
        const git = await project.getDirectoryHandle('.git').catch(() => null);
        if (!git) return null;
        const text = async (name: string) => (await (await git.getFileHandle(name)).getFile()).text();
        return { head: await text('HEAD'), config: await text('config') };
      });
    await expect.poll(repository).not.toBeNull();
    const made = (await repository())!;
    expect(made.head).toBe('ref: refs/heads/main\n');
    expect(made.config).toContain('[core]');
    expect(errors).toEqual([]);
  });
});
