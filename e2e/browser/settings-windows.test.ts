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

  const storedSettings = () =>
    page.evaluate(async () => {
      const projects = await (await navigator.storage.getDirectory()).getDirectoryHandle('projects');
      const file = await (await (await projects.getDirectoryHandle('E2E Game')).getFileHandle('project.json')).getFile();
      return JSON.parse(await file.text());
    });

  it('refuses to save a custom width of 0 and says why beside the field', async () => {
    const settings = await openFromMainMenu('Project Settings');
    const display = settings.getByRole('tab', { name: 'Display' });
    // The shell's own tooltip, not the browser's native one.
    await display.hover();
    await expect.poll(() => page.getByRole('tooltip').textContent()).toBe('Resolution and scaling');
    await display.click();
    await settings.getByLabel('Reference Resolution').selectOption({ label: 'Custom' });
    const width = settings.getByRole('spinbutton', { name: /^Width/ });
    await width.fill('0');

    const save = settings.getByRole('button', { name: 'Save Settings' });
    expect(await save.isDisabled()).toBe(true);
    expect(await width.getAttribute('aria-invalid')).toBe('true');
    const message = 'Width must be a whole number from 320 to 3840.';
    expect(await settings.locator(`#${await width.getAttribute('aria-describedby')}`).textContent()).toContain(message);
    await expect.poll(() => settings.getByRole('button', { name: `Cannot save. Display: ${message}` }).isVisible()).toBe(true);
    await page.screenshot({ path: `${screenshotDir}/project-settings-width-refused.png` });
    await save.click({ force: true });
    expect((await storedSettings())['display.width']).toBe(1920);

    await width.fill('1000');
    await save.click();
    await expect.poll(() => save.isDisabled()).toBe(true);
    expect(await storedSettings()).toMatchObject({ 'display.width': 1000, 'display.height': 1080 });
    expect(errors).toEqual([]);
  });

  it('picks the icon from thumbnails of the project images, by keyboard', async () => {
    // Two real PNG files land in the project folder; the registry rebuild finds them, as it does for files copied in.
    await page.evaluate(async () => {
      const projects = await (await navigator.storage.getDirectory()).getDirectoryHandle('projects');
      const assets = await (await projects.getDirectoryHandle('E2E Game')).getDirectoryHandle('assets', { create: true });
      const images = await assets.getDirectoryHandle('images', { create: true });
      for (const [name, colour] of [
        ['harbour.png', '#2a6fdb'],
        ['lighthouse.png', '#f5a524'],
      ]) {
        const canvas = new OffscreenCanvas(64, 64);
        const context = canvas.getContext('2d')!;
        context.fillStyle = colour!;
        context.fillRect(8, 8, 48, 48);
        const writable = await (await images.getFileHandle(name!, { create: true })).createWritable();
        await writable.write(await canvas.convertToBlob({ type: 'image/png' }));
        await writable.close();
      }
    });
    const settings = await openFromMainMenu('Project Settings');
    await settings.getByRole('tab', { name: 'Debug' }).click();
    await settings.getByRole('button', { name: 'Rebuild', exact: true }).click();
    await settings.getByText('File metas rebuilt.').waitFor();

    await settings.getByRole('tab', { name: 'Project' }).click();
    const icon = settings.getByRole('combobox', { name: 'Icon' });
    expect(await icon.textContent()).toBe('None');
    await icon.focus();
    await page.keyboard.press('ArrowDown');
    const options = settings.getByRole('listbox', { name: 'Icon' }).getByRole('option');
    await expect.poll(() => options.allTextContents()).toEqual(expect.arrayContaining(['None', 'harbour.png', 'lighthouse.png']));
    // Every thumbnail is the image itself, decoded from the project's file.
    await expect
      .poll(() => options.locator('img').evaluateAll((images) => images.map((image) => (image as HTMLImageElement).naturalWidth)))
      .toEqual([64, 64]);
    const names = await options.allTextContents();
    for (let step = 0; step < names.indexOf('lighthouse.png'); step++) await page.keyboard.press('ArrowRight');
    await page.screenshot({ path: `${screenshotDir}/project-settings-icon-picker.png` });
    await page.keyboard.press('Enter');
    expect(await icon.textContent()).toBe('lighthouse.png');
    expect(await icon.getAttribute('aria-expanded')).toBe('false');

    await settings.getByRole('button', { name: 'Save Settings' }).click();
    await expect.poll(async () => (await storedSettings())['project.icon']).toBe('assets/images/lighthouse.png');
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
