import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { screenshotDir } from '../support/browser';
import { useBuiltEditorInChromium } from '../support/session';
import { createBrowserProject } from '../support/browserProject';

const projectName = 'Scene Script Game';

describe('the scene script editor in the browser edition', () => {
  const editor = useBuiltEditorInChromium();
  let page: Page;
  let sceneWindow: Locator;
  const errors: string[] = [];

  const content = () => sceneWindow.locator('.cm-content');
  const status = () => sceneWindow.getByTestId('script-status');
  const toggle = () => sceneWindow.getByRole('button', { name: 'Toggle script mode' });
  const save = () => sceneWindow.locator('.scene-editor__save');
  const play = () => page.getByRole('button', { name: 'Play in editor' });
  const dialog = (name: string) => page.getByRole('dialog', { name });

  beforeAll(async () => {
    page = await editor.context.newPage();
    page.setDefaultTimeout(10_000);
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(editor.url);
    await createBrowserProject(page, 'Basic Template', projectName);
    const files = page.locator('.bottom-panel').getByRole('listbox', { name: 'Files' });
    await files.getByRole('option', { name: 'scenes', exact: true }).dblclick();
    await files.getByRole('option', { name: 'Main Menu.oxsc', exact: true }).dblclick();
    sceneWindow = page.locator('.scene-editor');
    await sceneWindow.getByRole('tree', { name: 'Scene tree' }).getByRole('treeitem', { name: 'Root' }).waitFor();
  });

  afterEach(async (context) => {
    if (context.task.result?.state === 'fail') await page.screenshot({ path: `${screenshotDir}/scene-script-failed.png` });
  });

  it('shows the script in place of the canvas, marks a syntax error that Play refuses, and plays the fixed handler', async () => {
    await toggle().click();
    await expect.poll(() => content().innerText()).toContain('AudioManager.PlaySFX("click");');
    expect(await toggle().getAttribute('aria-pressed')).toBe('true');
    expect(await sceneWindow.locator('.scene-canvas').count()).toBe(0);

    // The editor has the focus; a handler typed at the end, then a member left open.
    await page.keyboard.press('Control+End');
    // Runs after onStart, which writes the version line itself.
    await page.keyboard.insertText(
      "\n\nasync onEnter() {\n  await delay(0);\n  this.dom.version_text.textContent = 'Scripted version';\n},",
    );
    await page.keyboard.insertText('\n\nbroken(');
    await sceneWindow.locator('.cm-lintRange-error').waitFor();
    await expect.poll(() => status().innerText()).toContain('Syntax error: Unexpected token');
    await page.screenshot({ path: '/work/shots/scene-script.png' });

    // Saving work in progress is allowed; Play names the scene that does not parse.
    await save().click();
    await expect.poll(() => save().getAttribute('class')).not.toContain('button--primary');
    await play().click();
    await dialog('Scene Validation Failed')
      .getByText(/^Main Menu: Unexpected token/)
      .waitFor();
    await dialog('Scene Validation Failed').getByRole('button', { name: 'OK' }).click();

    await content().click();
    await page.keyboard.press('Control+End');
    for (let i = 0; i < '\n\nbroken('.length; i++) await page.keyboard.press('Backspace');
    await expect.poll(() => status().innerText()).toBe('No syntax errors');
    expect(await sceneWindow.locator('.cm-lintRange-error').count()).toBe(0);

    // Escape hands the focus to the canvas bar's toggle.
    await page.keyboard.press('Escape');
    expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('Toggle script mode');

    await save().click();
    await expect.poll(() => save().getAttribute('class')).not.toContain('button--primary');
    const popup = page.waitForEvent('popup');
    await play().click();
    const game = await popup;
    await game.getByText('Scripted version').waitFor({ timeout: 30_000 });
    await game.close();

    // Toggling off shows the canvas again; reopening restores the caret at the end.
    await toggle().focus();
    await page.keyboard.press('Enter');
    await sceneWindow.locator('.scene-canvas').waitFor();
    await toggle().click();
    await content().waitFor();
    await page.keyboard.insertText('\n// kept');
    await expect.poll(() => content().innerText()).toMatch(/'Scripted version';\n},\n\/\/ kept$/);
    expect(errors).toEqual([]);
  });

  it('completes a handler from the keyboard, and the game runs what was completed', async () => {
    const list = () => sceneWindow.locator('.cm-tooltip-autocomplete');
    const chosen = () => list().locator('li[aria-selected]');
    /** Waits until the list shows `label` chosen, past the moment in which the list ignores keys (so that a fast Enter is a newline). */
    async function chosenIs(label: string) {
      await expect
        .poll(() =>
          chosen()
            .locator('.cm-completionLabel')
            .innerText()
            .catch(() => ''),
        )
        .toBe(label);
      await page.waitForTimeout(200);
    }
    async function accept(label: string) {
      await chosenIs(label);
      await page.keyboard.press('Enter');
    }

    await content().click();
    await page.keyboard.press('Control+End');
    await page.keyboard.insertText('\n\nasync onEnter() {\n  ');
    await page.keyboard.type('await del');
    await accept('delay()');
    await page.keyboard.type('0');
    await page.keyboard.press('End');
    await page.keyboard.insertText(';\n  ');

    // Audio names of the sound-effect bus, chosen with the arrow keys; the call is closed for us.
    await page.keyboard.type('AudioManager.PlaySFX("c');
    await expect.poll(() => list().locator('.cm-completionLabel').allInnerTexts()).toEqual(['chime', 'click']);
    await chosenIs('chime');
    await page.screenshot({ path: '/work/shots/scene-script-completion.png' });
    await page.keyboard.press('ArrowDown');
    await accept('click');
    await page.keyboard.insertText('\n  ');

    await page.keyboard.type('this.dom.vers');
    await accept('this.dom.version_text');
    await page.keyboard.type('.textC');
    await accept('this.dom.version_text.textContent');
    await page.keyboard.insertText(" = 'Completed version';\n},");
    await expect
      .poll(() => content().innerText())
      .toMatch(
        /async onEnter\(\) \{\n {2}await delay\(0\);\n {2}AudioManager\.PlaySFX\("click"\);\n {2}this\.dom\.version_text\.textContent = 'Completed version';\n\},$/,
      );
    await expect.poll(() => status().innerText()).toBe('No syntax errors');

    await save().click();
    await expect.poll(() => save().getAttribute('class')).not.toContain('button--primary');
    const popup = page.waitForEvent('popup');
    await play().click();
    const game = await popup;
    // The later onEnter replaces the one the first test added.
    await game.getByText('Completed version').waitFor({ timeout: 30_000 });
    await game.close();
    expect(errors).toEqual([]);
  });
});
