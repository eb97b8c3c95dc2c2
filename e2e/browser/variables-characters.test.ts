import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { screenshotDir } from '../support/browser';
import { createBrowserProject } from '../support/browserProject';
import { useBuiltEditorInChromium } from '../support/session';
import type { Game } from '../support/game';

declare const Assets: Game['Assets'];
declare const Store: Game['Store'];

const projectName = 'Cast and Counters';

/** A file of the project as stored in the origin-private file system. */
async function storedJson(page: Page, path: string): Promise<Record<string, unknown>> {
  return JSON.parse(await storedText(page, path)) as Record<string, unknown>;
}

async function storedText(page: Page, path: string): Promise<string> {
  return page.evaluate(
    async ({ name, path }) => {
      let dir = await (await (await navigator.storage.getDirectory()).getDirectoryHandle('projects')).getDirectoryHandle(name);
      const parts = path.split('/');
      for (const part of parts.slice(0, -1)) dir = await dir.getDirectoryHandle(part);
      return (await (await dir.getFileHandle(parts.at(-1)!)).getFile()).text();
    },
    { name: projectName, path },
  );
}

describe('the Variables Manager and the character editor in Chromium', () => {
  const session = useBuiltEditorInChromium();
  let page: Page;
  const errors: string[] = [];
  // The shell's modal dialogs, not the floating windows (which are dialogs too).
  const modal = () => page.locator('.dialog-backdrop').getByRole('dialog');

  beforeAll(async () => {
    page = await session.context.newPage();
    page.setDefaultTimeout(10_000);
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(session.url);
    await createBrowserProject(page, 'Basic Narrative', projectName);
  });

  afterEach(async (context) => {
    if (context.task.result?.state === 'fail') await page.screenshot({ path: `${screenshotDir}/variables-characters-failed.png` });
  });

  it('adds a number and a list variable, refuses a bad number and a taken name, and undoes and redoes', async () => {
    await page.getByRole('button', { name: 'Main menu' }).click();
    await page.getByRole('menuitem', { name: 'Variables Manager' }).click();
    const manager = page.getByRole('dialog', { name: 'Variables Manager' });
    await manager.getByText('4 variables').waitFor();
    expect(await manager.locator('.variable-card').first().innerText()).toMatch(/keeper\s+string\s+"Wren"/);

    // A number: text is refused with the message box, then a number goes in.
    await manager.getByRole('button', { name: 'Add Variable' }).click();
    const form = manager.getByRole('form');
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.getAttribute('placeholder')))
      .toBe('e.g., playerName, score, isComplete');
    await page.keyboard.type('score');
    await form.getByRole('button', { name: 'number' }).click();
    await form.getByPlaceholder('Enter numeric value').fill('12 apples');
    await form.getByRole('button', { name: 'Add Variable' }).click();
    await modal().getByText('Please enter a valid number').waitFor();
    await modal().getByRole('button', { name: 'OK' }).click();
    await form.getByPlaceholder('Enter numeric value').fill('12');
    await form.getByRole('button', { name: 'Add Variable' }).click();
    await manager.getByText('5 variables').waitFor();

    // A taken name is refused.
    await manager.getByRole('button', { name: 'Add Variable' }).click();
    await form.getByRole('textbox').first().fill('keeper');
    await form.getByRole('button', { name: 'Add Variable' }).click();
    await modal().getByText('A variable with this name already exists').waitFor();
    await modal().getByRole('button', { name: 'OK' }).click();

    // A list of two items, typed through the keyboard.
    await form.getByRole('textbox').first().fill('inventory');
    await form.getByRole('button', { name: 'array' }).click();
    await form.getByRole('button', { name: '+ Add Item' }).click();
    await page.keyboard.type('lamp');
    await form.getByRole('button', { name: '+ Add Item' }).click();
    await page.keyboard.type('oilskin');
    await form.getByRole('button', { name: 'Add Variable' }).press('Enter');
    await manager.getByText('6 variables').waitFor();
    const cards = manager.locator('.variable-card');
    expect(await cards.nth(4).innerText()).toMatch(/score\s+number\s+12/);
    expect(await cards.nth(5).innerText()).toMatch(/inventory\s+array\s+\[2 items\]/);
    await expect.poll(() => storedJson(page, 'variables.json')).toMatchObject({ score: 12, inventory: ['lamp', 'oilskin'] });
    expect(await storedText(page, 'variables.json')).toContain('\n  "score": 12,\n');
    await page.screenshot({ path: `${screenshotDir}/variables-manager.png` });

    // Undo and redo with the focus in the window, outside a text field.
    await manager.getByRole('button', { name: 'Actions for inventory' }).focus();
    await page.keyboard.press('Control+z');
    await manager.getByText('5 variables').waitFor();
    await expect.poll(() => storedJson(page, 'variables.json').then((table) => Object.keys(table))).not.toContain('inventory');
    await manager.getByRole('button', { name: 'Actions for score' }).focus();
    await page.keyboard.press('Control+Shift+z');
    await manager.getByText('6 variables').waitFor();
    await expect.poll(() => storedJson(page, 'variables.json')).toMatchObject({ inventory: ['lamp', 'oilskin'] });

    // Editing fills the form with the stored value under a fixed name; Escape leaves it unchanged.
    await manager.getByRole('button', { name: 'Actions for score' }).press('Enter');
    await page.getByRole('menuitem', { name: 'Edit Variable' }).click();
    expect(await form.getByPlaceholder('Enter numeric value').inputValue()).toBe('12');
    expect(await form.getByRole('textbox').first().isDisabled()).toBe(true);
    await form.getByPlaceholder('Enter numeric value').press('Escape');
    await form.waitFor({ state: 'detached' });

    // Deleting asks first; its menu is reached from the card's button.
    await manager.getByRole('button', { name: 'Actions for keeper' }).press('Enter');
    await page.getByRole('menuitem', { name: 'Delete Variable' }).click();
    await modal().getByText('Delete keeper?').waitFor();
    await modal().getByRole('button', { name: 'Delete' }).click();
    await manager.getByText('5 variables').waitFor();
    await manager.getByRole('button', { name: 'Actions for score' }).focus();
    await page.keyboard.press('Control+z');
    await manager.getByText('6 variables').waitFor();
    await expect.poll(() => storedJson(page, 'variables.json')).toMatchObject({ keeper: 'Wren' });
    await manager.getByRole('button', { name: 'Close' }).click();
  });

  it('creates a character with two variants from the file manager, saves it and reopens it', async () => {
    const panel = page.locator('.bottom-panel');
    const files = panel.getByRole('listbox', { name: 'Files' });
    await files.click({ button: 'right', position: { x: 5, y: 5 } });
    await page.getByRole('menuitem', { name: 'Create' }).hover();
    await page.getByRole('menuitem', { name: 'Character File' }).click();
    await modal().getByRole('textbox').fill('Old Sailor');
    await modal().getByRole('button', { name: 'Create' }).click();
    const editor = page.getByRole('dialog', { name: /Old Sailor/ });
    const name = editor.getByLabel('Name', { exact: true });
    await expect.poll(() => name.inputValue()).toBe('Old Sailor');
    expect(await storedJson(page, 'assets/Old Sailor.oxch')).toMatchObject({ key: 'old_sailor', emotes: {}, properties: {} });

    await name.fill('Captain Wren');
    const key = editor.getByLabel('Key', { exact: true });
    await key.fill('');
    await key.pressSequentially('Wren Hart!');
    expect(await key.inputValue()).toBe('wren_hart');

    for (const variant of ['happy', 'sad']) {
      await editor.getByRole('button', { name: 'Add Variant' }).click();
      await modal().getByRole('textbox').fill(variant);
      await modal().getByRole('button', { name: 'Add' }).click();
    }
    // A taken variant name is refused in the prompt.
    await editor.getByRole('button', { name: 'Add Variant' }).click();
    await modal().getByRole('textbox').fill('sad');
    await modal().getByRole('button', { name: 'Add' }).click();
    await modal().getByText('Already exists').waitFor();
    await modal().getByRole('button', { name: 'Cancel' }).click();

    // The picture through the searchable menu, with the keyboard.
    await editor.getByRole('button', { name: 'Default (Idle) Image: - none -' }).press('Enter');
    await page.keyboard.type('storm');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    await editor.getByRole('button', { name: 'Default (Idle) Image: storm_night.svg' }).waitFor();

    await editor.getByRole('button', { name: '+ tag' }).click();
    await page.keyboard.type('Old  Salt');
    await page.keyboard.press('Enter');
    await editor.getByText('old_salt').waitFor();

    await editor.getByLabel('Notes').fill('Keeps the harbour light.');
    await page.keyboard.press('Control+s');
    await editor.getByRole('status').getByText('Saved').waitFor();
    await editor.locator('.character').evaluate((element) => element.scrollTo(0, 0));
    await page.screenshot({ path: `${screenshotDir}/character-editor.png` });

    const written = await storedText(page, 'assets/Old Sailor.oxch');
    expect(JSON.parse(written)).toEqual({
      key: 'wren_hart',
      name: 'Captain Wren',
      description: 'Keeps the harbour light.',
      image: 'assets/images/backgrounds/storm_night.svg',
      tags: ['old_salt'],
      variants: { happy: { properties: {} }, sad: { properties: {} } },
      properties: {},
    });
    const registry = (await storedJson(page, 'file-metas.json')) as { assets: Record<string, { path: string; props: unknown }> };
    expect(Object.values(registry.assets).find((entry) => entry.path === 'assets/Old Sailor.oxch')?.props).toEqual({
      key: 'wren_hart',
      variants: ['happy', 'sad'],
    });

    // Reopened, it shows what was saved; an edit then asks before the window closes.
    await editor.getByRole('button', { name: 'Close' }).click();
    await editor.waitFor({ state: 'detached' });
    await files.getByRole('option', { name: 'Old Sailor.oxch', exact: true }).dblclick();
    await expect.poll(() => editor.getByLabel('Key', { exact: true }).inputValue()).toBe('wren_hart');
    expect(await editor.locator('.variant-card__name').allInnerTexts()).toEqual(['happy', 'sad']);
    await editor.getByLabel('Name', { exact: true }).fill('Captain Wren Hart');
    await editor.getByRole('button', { name: 'Close' }).click();
    await modal().getByText('Discard changes?').waitFor();
    await modal().getByRole('button', { name: 'Cancel' }).click();
    await editor.getByRole('button', { name: 'Remove variant happy' }).focus();
    await page.keyboard.press('Control+z');
    await expect.poll(() => editor.getByLabel('Name', { exact: true }).inputValue()).toBe('Captain Wren');
    await editor.getByRole('button', { name: 'Close' }).click();
    await editor.waitFor({ state: 'detached' });
  });

  it('builds the game with the character and the variables', async () => {
    const popup = page.waitForEvent('popup');
    await page.getByRole('button', { name: 'Play in editor' }).click();
    const game = await popup;
    await game.waitForFunction(() => typeof Assets !== 'undefined' && !!Assets.GetCharacter('wren_hart'), null, { timeout: 30_000 });
    expect(await game.evaluate(() => Assets.GetCharacter('wren_hart')?.name)).toBe('Captain Wren');
    expect(await game.evaluate(() => Assets.GetVariant('wren_hart', 'sad'))).toEqual({ properties: {} });
    expect(await game.evaluate(() => [Store.Get('score'), Store.Get('inventory')])).toEqual([12, ['lamp', 'oilskin']]);
    await game.close();
    expect(errors).toEqual([]);
  });
});
