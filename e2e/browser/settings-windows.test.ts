import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { screenshotDir } from '../support/browser';
import { useBuiltEditorInChromium } from '../support/session';
import { ostrelVersion } from '../../editor/src/version';

describe('settings windows in the built editor', () => {
  const editor = useBuiltEditorInChromium();

  async function openPage(query: string): Promise<{ page: Page; errors: string[] }> {
    const page = await editor.context.newPage();
    const errors: string[] = [];
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
    await page.goto(`${editor.url}${query}`);
    return { page, errors };
  }

  it('saves project settings into the origin-private project.json', async () => {
    const { page, errors } = await openPage('?view=project-settings&project=E2E%20Game');
    const save = page.getByRole('button', { name: 'Save Settings' });
    await save.waitFor();
    expect(await save.isDisabled()).toBe(true);

    await page.getByLabel('Project Name').fill('Harbour Lights');
    await page.getByRole('tab', { name: 'Display' }).click();
    await page.getByLabel('Reference Resolution').selectOption({ label: '1920×1080 (Full HD)' });
    await save.click();
    await expect.poll(() => save.isDisabled()).toBe(true);

    const stored = await page.evaluate(async () => {
      const projects = await (await navigator.storage.getDirectory()).getDirectoryHandle('projects');
      const file = await (
        await (await projects.getDirectoryHandle('E2E Game')).getFileHandle('project.json')
      ).getFile();
      return JSON.parse(await file.text());
    });
    expect(stored).toMatchObject({
      name: 'Harbour Lights',
      'display.width': 1920,
      'display.height': 1080,
      'project.ostrelVersion': ostrelVersion,
    });
    await page.screenshot({ path: `${screenshotDir}/project-settings-display.png` });

    // Without a project named, the page restores the last one as the editor does at start-up.
    await page.goto(`${editor.url}?view=project-settings`);
    await page.getByRole('tab', { name: 'Project' }).click();
    await expect.poll(() => page.getByLabel('Project Name').inputValue()).toBe('Harbour Lights');
    expect(await page.evaluate(() => JSON.parse(localStorage.getItem('project') ?? '{}').projectName)).toBe(
      'Harbour Lights',
    );
    expect(errors).toEqual([]);
  });

  it('shows the real storage estimate and keeps the chosen theme across a reload', async () => {
    const { page, errors } = await openPage('?view=preferences');
    await page.getByRole('tab', { name: 'About' }).click();
    const used = page.locator('[data-key="storage-used"]');
    await expect.poll(() => used.textContent()).toMatch(/^\d+\.\d+ (KB|MB)$/);

    await page.getByRole('tab', { name: 'Theme' }).click();
    await page.locator('[data-key="theme"]').selectOption('light');
    expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe('light');
    await page.screenshot({ path: `${screenshotDir}/preferences-theme.png` });

    await page.reload();
    expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe('light');
    expect(errors).toEqual([]);
  });
});
