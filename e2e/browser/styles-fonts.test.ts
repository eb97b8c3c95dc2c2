import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { screenshotDir } from '../support/browser';
import { startFakeFontService, type FakeFontService } from '../support/fakeFontService';
import { useBuiltEditorInChromium } from '../support/session';

// The styles and fonts managers of the built editor, on a "Basic Narrative" project in browser
// storage; the web-font service is a fake on loopback, reached through the editor's address for it.
describe('the styles and fonts managers in Chromium', () => {
  const session = useBuiltEditorInChromium();
  let page: Page;
  let service: FakeFontService;
  const errors: string[] = [];
  const dialogNamed = (name: string): Locator => page.getByRole('dialog', { name });

  async function openTool(menuItem: string, title: string): Promise<Locator> {
    await page.getByRole('button', { name: 'Main menu' }).click();
    await page.getByRole('menuitem', { name: menuItem }).click();
    const tool = dialogNamed(title);
    await tool.waitFor();
    return tool;
  }

  beforeAll(async () => {
    service = await startFakeFontService();
    page = await session.context.newPage();
    page.on('pageerror', (error) => errors.push(error.message));
    // The editor asks the real service's address; the fake answers instead, and nothing leaves the machine.
    await session.context.route('https://fonts.googleapis.com/**', async (route) => {
      const asked = new URL(route.request().url());
      const response = await route.fetch({ url: `${service.cssUrl}${asked.search}` });
      await route.fulfill({ response });
    });
    await page.goto(session.url);
    await page.getByRole('button', { name: /Basic Narrative/ }).click();
    const create = page.getByRole('dialog', { name: 'New Project' });
    await create.getByLabel('Browser Storage').check();
    await create.getByRole('textbox').fill('Styled');
    await create.getByRole('button', { name: 'Create Project' }).click();
    await page.getByRole('button', { name: 'Main menu' }).waitFor();
  });
  afterAll(() => service?.close());

  it('lists the installed families with their variants and downloads one from the service', async () => {
    const fonts = await openTool('Font Manager', 'Font Manager');
    const lora = fonts.getByRole('button', { name: /^Lora:/ });
    await expect.poll(() => lora.textContent()).toContain('400, 400i, 700');
    await fonts.getByRole('tab', { name: /Installed/ }).focus();
    await page.keyboard.press('ArrowRight');
    expect(await fonts.getByRole('tab', { name: 'Download Fonts' }).getAttribute('aria-selected')).toBe('true');

    await fonts.getByRole('searchbox').fill('orbitr');
    await fonts.getByRole('button', { name: 'Download Orbitron' }).waitFor();
    await expect
      .poll(() => page.locator('#font-manager-preview-sheet').getAttribute('href'))
      .toBe('https://fonts.googleapis.com/css2?family=Orbitron:wght@400&display=swap');
    await fonts.getByRole('button', { name: 'Download Orbitron' }).focus();
    await page.keyboard.press('Enter');
    await fonts.getByText('Installed', { exact: true }).waitFor();
    // The page's own preview of the family may fetch a face too; each face is asked for.
    expect(new Set(service.requests.filter((path) => path.startsWith('/files/Orbitron/')))).toEqual(
      new Set(['latin-400-normal', 'latin-700-normal', 'latin-700-italic'].map((face) => `/files/Orbitron/${face}.woff2`)),
    );

    await fonts.getByRole('searchbox').fill('Zzyzx');
    await fonts.getByText('No fonts match "Zzyzx"').waitFor();
    await fonts.getByRole('tab', { name: 'Download Fonts' }).focus();
    await page.keyboard.press('ArrowLeft');
    await fonts.getByRole('button', { name: /^Orbitron:/ }).waitFor();
    expect(await fonts.getByRole('button', { name: /^Orbitron:/ }).textContent()).toContain('400, 700, 700i');
    await fonts.screenshot({ path: `${screenshotDir}/fonts-manager.png` });
    await fonts.getByRole('button', { name: 'Close' }).click();
    expect(await page.locator('#font-manager-preview-sheet').count()).toBe(0);
  });

  it('creates a style with the downloaded font and shows it in the preview element, contained', async () => {
    const styles = await openTool('Styles Manager', 'Styles Manager');
    await styles.getByRole('button', { name: '+ Add Style' }).click();
    const key = styles.getByLabel('Style Key *');
    await key.pressSequentially('Glow Title!');
    expect(await key.inputValue()).toBe('glow_title');
    await styles.getByLabel('Font').selectOption('Orbitron-700');
    await styles.getByRole('button', { name: '+ Add Rule' }).click();
    await page.keyboard.type('letter-spacing: 3px');
    await styles.getByRole('button', { name: '+ Add Rule' }).click();
    await page.keyboard.type('color: red } body { display: none');

    const rules = () =>
      page.evaluate(() =>
        [...(document.getElementById('revealer-preview-style') as HTMLStyleElement).sheet!.cssRules].map((rule) => rule.cssText),
      );
    await expect
      .poll(rules)
      .toEqual([expect.stringMatching(/^\.revealer-preview-target \{ font-family: Orbitron-700, serif; letter-spacing: 3px; /)]);
    expect(await page.evaluate(() => getComputedStyle(document.body).display)).not.toBe('none');
    expect(await styles.locator('.revealer-preview-target').evaluate((element) => getComputedStyle(element).letterSpacing)).toBe('3px');
    await styles.screenshot({ path: `${screenshotDir}/styles-manager.png` });

    await styles.getByRole('button', { name: 'Add Style', exact: true }).click();
    await styles.getByRole('button', { name: 'glow_title', exact: true }).waitFor();
    expect(await page.locator('#revealer-preview-style').count()).toBe(0);
    // The key is taken now: adding it again is refused under the field.
    await styles.getByRole('button', { name: '+ Add Style' }).click();
    await styles.getByLabel('Style Key *').pressSequentially('glow_title');
    await page.keyboard.press('Enter');
    await styles.getByRole('alert').getByText('A style with this key already exists').waitFor();
    await styles.getByRole('button', { name: 'Cancel' }).click();

    // Undo removes it, redo brings it back; the keys work from the list, not in text fields.
    await styles.getByRole('button', { name: 'glow_title', exact: true }).focus();
    await page.keyboard.press('Control+z');
    await styles.getByRole('button', { name: 'glow_title', exact: true }).waitFor({ state: 'detached' });
    await styles.getByRole('button', { name: '+ Add Style' }).focus();
    await page.keyboard.press('Control+Shift+z');
    await styles.getByRole('button', { name: 'glow_title', exact: true }).waitFor();
  });

  it('duplicates, renames and deletes from the card menu', async () => {
    const styles = dialogNamed('Styles Manager');
    const menu = async (key: string, item: string) => {
      await styles.getByRole('button', { name: `Actions for ${key}`, exact: true }).focus();
      await page.keyboard.press('Enter');
      await page.getByRole('menuitem', { name: item }).click();
    };
    await menu('glow_title', 'Duplicate Style');
    await menu('glow_title', 'Duplicate Style');
    await styles.getByRole('button', { name: 'glow_title_copy2', exact: true }).waitFor();
    await menu('glow_title_copy2', 'Rename Style');
    const prompt = page.getByRole('dialog', { name: 'Rename Style' });
    for (const [typed, message] of [
      [' ', 'Please enter a key'],
      ['Base', 'A style with this key already exists'],
      ['2nd', 'Must start with a letter and contain only letters, numbers, _ and -'],
    ]) {
      await prompt.getByRole('textbox').fill(typed!);
      await prompt.getByRole('button', { name: 'Rename' }).click();
      await prompt.getByText(message!).waitFor();
    }
    await prompt.getByRole('textbox').fill('Echo');
    await prompt.getByRole('button', { name: 'Rename' }).click();
    await styles.getByRole('button', { name: 'echo', exact: true }).waitFor();
    await menu('echo', 'Delete Style');
    const confirm = page.getByRole('dialog', { name: 'Delete Style' });
    await confirm.getByText('Delete echo?').waitFor();
    await confirm.getByRole('button', { name: 'Delete' }).click();
    await styles.getByRole('button', { name: 'echo', exact: true }).waitFor({ state: 'detached' });
  });

  it('builds the game with the edited base style, its font and its rules, and nothing breaks out', async () => {
    const styles = dialogNamed('Styles Manager');
    await styles.getByRole('button', { name: /^base/ }).click();
    await styles.getByLabel('Font').selectOption('Orbitron-700');
    for (const rule of ['letter-spacing: 2px', 'color: red } body { display: none']) {
      await styles.getByRole('button', { name: '+ Add Rule' }).click();
      await page.keyboard.type(rule);
    }
    await styles.getByRole('button', { name: 'Save Changes' }).click();
    await styles.getByRole('button', { name: 'Close' }).click();

    const popup = page.waitForEvent('popup');
    await page.getByRole('button', { name: 'Play in editor' }).click();
    const game = await popup;
    await game.waitForFunction(() => document.fonts.check('20px "Orbitron-700"'), null, { timeout: 30_000 });
    const look = await game.evaluate(() => {
      const app = getComputedStyle(document.getElementById('app')!);
      return { family: app.fontFamily, spacing: app.letterSpacing, body: getComputedStyle(document.body).display };
    });
    expect(look).toEqual({ family: 'Orbitron-700, serif', spacing: '2px', body: expect.not.stringMatching(/^none$/) });
    const glow = await game.evaluate(
      () =>
        [...document.styleSheets].flatMap((sheet) => [...sheet.cssRules]).find((rule) => rule.cssText.startsWith('.style-glow_title'))
          ?.cssText,
    );
    expect(glow).toMatch(/^\.style-glow_title \{ display: inline-block; font-family: Orbitron-700, serif; letter-spacing: 3px; /);
    await game.close();
    expect(errors).toEqual([]);
  });
});
