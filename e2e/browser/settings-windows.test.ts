import { beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { screenshotDir } from '../support/browser';
import { useBuiltEditorInChromium } from '../support/session';
import { ostrelVersion } from '../../editor/src/version';

describe('settings windows in the built editor', () => {
  const editor = useBuiltEditorInChromium();
  let page: Page;
  const errors: string[] = [];

  beforeAll(async () => {
    page = await editor.context.newPage();
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
    await page.goto(editor.url);
    await page.getByRole('button', { name: /Blank Project/ }).click();
    const create = page.getByRole('dialog', { name: 'New Project' });
    await create.getByLabel('Browser Storage').check();
    await create.getByRole('textbox').fill('E2E Game');
    await create.getByRole('button', { name: 'Create Project' }).click();
    await page.getByRole('button', { name: 'Main menu' }).waitFor();
  });

  async function openFromMainMenu(item: string) {
    await page.getByRole('button', { name: 'Main menu' }).click();
    await page.getByRole('menuitem', { name: item }).click();
    const window = page.getByRole('dialog', { name: item });
    await window.waitFor();
    return window;
  }

  it('saves project settings into the origin-private project.json', async () => {
    const settings = await openFromMainMenu('Project Settings');
    const save = settings.getByRole('button', { name: 'Save Settings' });
    expect(await save.isDisabled()).toBe(true);

    await settings.getByLabel('Project Name').fill('Harbour Lights');
    await settings.getByRole('tab', { name: 'Display' }).click();
    await settings.getByLabel('Reference Resolution').selectOption({ label: '1920×1080 (Full HD)' });
    await save.click();
    await expect.poll(() => save.isDisabled()).toBe(true);

    const stored = await page.evaluate(async () => {
      const projects = await (await navigator.storage.getDirectory()).getDirectoryHandle('projects');
      const file = await (await (await projects.getDirectoryHandle('E2E Game')).getFileHandle('project.json')).getFile();
      return JSON.parse(await file.text());
    });
    expect(stored).toMatchObject({
      name: 'Harbour Lights',
      'display.width': 1920,
      'display.height': 1080,
      'project.ostrelVersion': ostrelVersion,
    });
    await page.screenshot({ path: `${screenshotDir}/project-settings-display.png` });

    // After a reload the editor restores the last project, its window and the saved settings.
    await page.reload();
    const reopened = page.getByRole('dialog', { name: 'Project Settings' });
    await reopened.getByRole('tab', { name: 'Project' }).click();
    await expect.poll(() => reopened.getByLabel('Project Name').inputValue()).toBe('Harbour Lights');
    await expect.poll(() => page.evaluate(() => JSON.parse(localStorage.getItem('project') ?? '{}').projectName)).toBe('Harbour Lights');
    expect(errors).toEqual([]);
  });

  it('shows the real storage estimate and keeps the chosen theme across a reload', async () => {
    const preferences = await openFromMainMenu('Preferences');
    await preferences.getByRole('tab', { name: 'About' }).click();
    const used = preferences.locator('[data-key="storage-used"]');
    await expect.poll(() => used.textContent()).toMatch(/^\d+\.\d+ (KB|MB)$/);

    await preferences.getByRole('tab', { name: 'Theme' }).click();
    await preferences.locator('[data-key="theme"]').selectOption('light');
    expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe('light');
    await page.screenshot({ path: `${screenshotDir}/preferences-theme.png` });

    await page.reload();
    await page.getByRole('button', { name: 'Main menu' }).waitFor();
    expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe('light');
    expect(errors).toEqual([]);
  });
});
