import { spawnSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { screenshotDir } from '../support/browser';
import { createBrowserProject } from '../support/browserProject';
import { useBuiltEditorInChromium } from '../support/session';
import { serveFolder } from '../support/staticServer.mjs';
import type { Game } from '../support/game';

declare const SceneManager: Game['SceneManager'];

const projectName = 'Inspector Game';
const shots = '/work/shots';
// A rule that would close the node's rule and hide the whole page if it were pasted in as typed.
const hostileRule = 'color: rgb(1, 2, 3) } body { display: none';

describe('the scene inspector: CSS, animations, states and handlers', () => {
  const editor = useBuiltEditorInChromium();
  let page: Page;
  let canvas: Locator;
  let inspector: Locator;
  const errors: string[] = [];
  const work = mkdtempSync(join(tmpdir(), 'ostrel-inspector-'));
  afterAll(() => rmSync(work, { recursive: true, force: true }));

  const version = () => canvas.locator('.ox-node[data-node-id="version_text"]');
  const group = (name: string) => inspector.locator(`[data-group="${name}"]`);
  const menuItem = (name: string) => page.getByRole('menuitem', { name, exact: true });
  const savedScene = () =>
    page.evaluate(async (project) => {
      const projects = await (await navigator.storage.getDirectory()).getDirectoryHandle('projects');
      const assets = await (await projects.getDirectoryHandle(project)).getDirectoryHandle('assets');
      return (await (await (await assets.getDirectoryHandle('scenes')).getFileHandle('Main Menu.oxsc')).getFile()).text();
    }, projectName);

  beforeAll(async () => {
    mkdirSync(shots, { recursive: true });
    page = await editor.context.newPage();
    page.setDefaultTimeout(10_000);
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(editor.url);
    await createBrowserProject(page, 'Basic Template', projectName);
    const files = page.locator('.bottom-panel').getByRole('listbox', { name: 'Files' });
    await files.getByRole('option', { name: 'scenes', exact: true }).dblclick();
    await files.getByRole('option', { name: 'Main Menu.oxsc', exact: true }).dblclick();
    canvas = page.locator('.scene-canvas');
    inspector = page.locator('.scene-editor').getByRole('complementary', { name: 'Inspector' });
    await page.locator('.scene-editor').getByRole('treeitem', { name: 'Version', exact: true }).click();
    await group('css').waitFor();
  });

  afterEach(async (context) => {
    if (context.task.result?.state === 'fail') await page.screenshot({ path: `${screenshotDir}/scene-inspector-css-failed.png` });
  });

  it('adds a CSS preset once, checked in the menu, and the canvas draws it', async () => {
    const rules = group('css').getByRole('textbox', { name: /^Rule \d+$/ });
    for (let round = 0; round < 2; round++) {
      await group('css').getByRole('button', { name: 'Presets' }).click();
      await menuItem('Text').hover();
      await menuItem('Uppercase').click();
    }
    expect(await rules.count()).toBe(1);
    await expect.poll(() => version().evaluate((element) => getComputedStyle(element).textTransform)).toBe('uppercase');
    await group('css').getByRole('button', { name: 'Presets' }).click();
    await menuItem('Text').hover();
    expect(await menuItem('Uppercase').getAttribute('aria-checked')).toBe('true');
    expect(await menuItem('Glow').getAttribute('aria-checked')).toBe('false');
    await page.keyboard.press('Escape');
    await page.keyboard.press('Escape');

    await group('css').getByRole('button', { name: '+ Add Rule' }).first().click();
    await rules.nth(1).fill(hostileRule);
    // The rule is stored as typed; the canvas keeps it inside the node's rule.
    await expect.poll(() => version().evaluate((element) => getComputedStyle(element).textTransform)).toBe('uppercase');
  });

  it('adds a state and previews it on the canvas, cleared by "Default"', async () => {
    await group('states').getByRole('button', { name: '+ Add State' }).click();
    const card = group('states').locator('[data-state]').first();
    expect(await card.getByRole('textbox', { name: 'State name' }).inputValue()).toBe('state1');
    await card.getByRole('button', { name: '+ Add Rule' }).click();
    await card.getByRole('textbox', { name: 'Rule 1' }).fill('outline: 5px solid rgb(0, 255, 0)');

    const preview = inspector.getByRole('combobox', { name: 'Preview state' });
    await preview.selectOption('state1');
    await expect.poll(() => version().getAttribute('class')).toContain('scene-version_text--state1');
    expect(await version().evaluate((element) => getComputedStyle(element).outlineColor)).toBe('rgb(0, 255, 0)');
    await preview.selectOption({ label: 'Default' });
    await expect.poll(() => version().getAttribute('class')).not.toContain('--state1');
  });

  it('adds an animation preset that plays on the canvas, and edits its timing with the keys', async () => {
    await group('animations').getByRole('button', { name: 'Animation presets' }).click();
    await menuItem('Spin').click();
    await group('animations').getByRole('textbox', { name: 'Animation name' }).last().waitFor();
    expect(await group('animations').getByRole('textbox', { name: 'Animation name' }).last().inputValue()).toBe('spin');
    await expect
      .poll(() => version().evaluate((element) => element.getAnimations().map((animation) => (animation as CSSAnimation).animationName)))
      .toContain('spin');
    const rule = group('css').getByRole('textbox', { name: 'Rule 3' });
    expect(await rule.inputValue()).toBe('animation: spin 1s linear infinite');

    // The rule editor under it writes in place.
    const ruleEditor = group('css').locator('[data-rule-editor]');
    await ruleEditor.getByRole('spinbutton', { name: 'Duration' }).fill('2');
    await ruleEditor.getByRole('spinbutton', { name: 'Duration' }).press('Tab');
    await expect.poll(() => rule.inputValue()).toBe('animation: spin 2s linear infinite');
    await ruleEditor.getByRole('button', { name: 'In-Out' }).click();
    await expect.poll(() => rule.inputValue()).toBe('animation: spin 2s cubic-bezier(0.42, 0, 0.58, 1) infinite');
    await ruleEditor.getByRole('slider', { name: 'Second control point' }).focus();
    await page.keyboard.press('Shift+ArrowUp');
    await page.keyboard.press('ArrowLeft');
    await expect.poll(() => rule.inputValue()).toBe('animation: spin 2s cubic-bezier(0.42, 0, 0.57, 1.1) infinite');
    await ruleEditor.getByRole('button', { name: 'Repeat forever' }).click();
    await expect.poll(() => rule.inputValue()).toBe('animation: spin 2s cubic-bezier(0.42, 0, 0.57, 1.1) 1');
    await ruleEditor.getByRole('button', { name: 'Repeat forever' }).click();
    await expect.poll(() => rule.inputValue()).toBe('animation: spin 2s cubic-bezier(0.42, 0, 0.57, 1.1) infinite');
    await ruleEditor.scrollIntoViewIfNeeded();
    await page.waitForTimeout(400);
    await page.screenshot({ path: `${shots}/scene-inspector-css.png` });
  });

  it('adds a handler stub to the scene script once, then saves', async () => {
    await group('events').getByRole('button', { name: '+ Add Event' }).click();
    await group('events').getByRole('textbox', { name: 'Handler' }).fill('onVersionTap(2)');
    const stub = group('events').getByRole('button', { name: 'Add onVersionTap() to scene code' });
    await stub.click();
    await stub.waitFor({ state: 'detached' });
    await group('events').getByRole('textbox', { name: 'Handler' }).press('Control+S');
    await expect.poll(async () => JSON.parse(await savedScene()).root.props.script as string).toContain('\n\nonVersionTap(e) {\n\n},\n');
    const saved = JSON.parse(await savedScene());
    const node = saved.root.children.find((child: { id: string }) => child.id === 'version_text');
    expect(node.props.css).toEqual([
      'text-transform: uppercase',
      hostileRule,
      'animation: spin 2s cubic-bezier(0.42, 0, 0.57, 1.1) infinite',
    ]);
    expect(node.props.events).toEqual([{ event: 'click', handler: 'onVersionTap(2)' }]);
    expect(errors).toEqual([]);
  });

  it('collapses the node groups from the keyboard, and offers the stub beside a button Event field', async () => {
    const head = group('states').getByRole('button', { name: 'States', exact: true });
    await head.focus();
    await page.keyboard.press('Enter');
    expect(await head.getAttribute('aria-expanded')).toBe('false');
    expect(await group('states').getByRole('button', { name: '+ Add State' }).isVisible()).toBe(false);
    await page.keyboard.press('Space');
    await group('states').getByRole('button', { name: '+ Add State' }).waitFor();

    await page.locator('.scene-editor').getByRole('treeitem', { name: 'Settings', exact: true }).click();
    const event = inspector.getByRole('textbox', { name: 'Event', exact: true });
    // The template's handler exists in the script: no stub.
    expect(await event.inputValue()).toBe('openSettings');
    expect(await inspector.getByRole('button', { name: /to scene code$/ }).count()).toBe(0);
    await event.fill('openCredits');
    await event.press('Tab');
    const stub = inspector.getByRole('button', { name: 'Add openCredits() to scene code' });
    await stub.waitFor();
    await page.screenshot({ path: `${shots}/scene-inspector-handler-field.png` });
    await stub.click();
    await stub.waitFor({ state: 'detached' });
    await expect.poll(() => page.locator('.scene-editor .cm-content').innerText()).toContain('openCredits(e) {');
    await page.locator('.scene-editor').getByRole('button', { name: 'Toggle script mode' }).click();
    await page.locator('.scene-editor').getByRole('treeitem', { name: 'Version', exact: true }).click();
  });

  it('builds the edited scene into a game that shows the same CSS, state and animation', async () => {
    // The template with the edited scene, built by the command line as a user would.
    const projectDir = join(work, 'project');
    const gameDir = join(work, 'game');
    cpSync('templates/basic_template', projectDir, { recursive: true });
    writeFileSync(join(projectDir, 'assets/scenes/Main Menu.oxsc'), await savedScene());
    const build = spawnSync('node', ['scripts/ostrel.mjs', 'build', projectDir, '--out-dir', gameDir], { encoding: 'utf8' });
    expect(build.status, build.stdout + build.stderr).toBe(0);
    const sceneFiles = readdirSync(join(gameDir, 'assets/scenes')).map((name) =>
      readFileSync(join(gameDir, 'assets/scenes', name), 'utf8'),
    );
    // The stub is a method of the built scene, called by the node's click.
    expect(sceneFiles.some((text) => /onVersionTap\([^)]*\)\{/.test(text) && text.includes('this.onVersionTap?.('))).toBe(true);

    const server = await serveFolder(gameDir);
    const game = await editor.context.newPage();
    const gameErrors: string[] = [];
    game.on('pageerror', (error) => gameErrors.push(error.message));
    try {
      await game.goto(server.url);
      await game.waitForFunction(() => SceneManager.GetCurrentScene() === 'main_menu', null, { timeout: 15_000 });
      const node = game.locator('.scene-version_text');
      const look = () =>
        node.evaluate((element) => ({
          transform: getComputedStyle(element).textTransform,
          bodyShown: getComputedStyle(document.body).display !== 'none',
          animations: element.getAnimations().map((animation) => (animation as CSSAnimation).animationName),
        }));
      await expect.poll(look).toEqual({ transform: 'uppercase', bodyShown: true, animations: ['spin'] });
      await node.evaluate((element) => element.classList.add('scene-version_text--state1'));
      expect(await node.evaluate((element) => getComputedStyle(element).outlineColor)).toBe('rgb(0, 255, 0)');
      expect(gameErrors).toEqual([]);
    } finally {
      await game.close();
      await server.close();
    }
  });
});
