import { mkdirSync } from 'node:fs';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { screenshotDir } from '../support/browser';
import { createBrowserProject, findStoredNode, storedText } from '../support/browserProject';
import { useBuiltEditorInChromium } from '../support/session';

const projectName = 'Inspector Game';
const shots = '/work/shots';

interface StoredNode {
  id: string;
  name: string;
  x: number;
  xUnit?: string;
  props: Record<string, unknown>;
  children: StoredNode[];
}

describe('the scene inspector', () => {
  const editor = useBuiltEditorInChromium();
  let page: Page;
  let files: Locator;
  let tree: Locator;
  let inspector: Locator;
  const errors: string[] = [];

  const entry = (name: string) => files.getByRole('option', { name, exact: true });
  const row = (name: string) => tree.getByRole('treeitem', { name, exact: true });
  const dialog = () => page.locator('.dialog-backdrop').getByRole('dialog');
  const field = (name: string) => inspector.getByLabel(name, { exact: true });

  /** A node of the scene as saved in the project's storage, by name. */
  const saved = async (name: string) =>
    findStoredNode<StoredNode>(
      JSON.parse((await storedText(page, projectName, 'assets/scenes/Main Menu.oxsc'))!).root,
      (node) => node.name === name,
    );
  const save = async (name: string, check: (node: StoredNode) => boolean) => {
    await page.keyboard.press('Control+S');
    await expect.poll(async () => check((await saved(name))!), { timeout: 5000 }).toBe(true);
    return (await saved(name))!;
  };

  beforeAll(async () => {
    mkdirSync(shots, { recursive: true });
    page = await editor.context.newPage();
    page.setDefaultTimeout(10_000);
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(editor.url);
    await createBrowserProject(page, 'Basic Template', projectName);
    files = page.locator('.bottom-panel').getByRole('listbox', { name: 'Files' });
    await entry('scenes').dblclick();
    await entry('Main Menu.oxsc').dblclick();
    const sceneWindow = page.locator('.scene-editor');
    tree = sceneWindow.getByRole('tree', { name: 'Scene tree' });
    inspector = sceneWindow.getByRole('complementary', { name: 'Inspector' });
    await row('Root').waitFor();
  });

  afterEach(async (context) => {
    if (context.task.result?.state === 'fail') await page.screenshot({ path: `${screenshotDir}/scene-inspector-failed.png` });
  });

  it('moves a text node by its position in px and %, clamps what is out of range, and sets its text style', async () => {
    await row('Title').click();
    await inspector.getByText('Text', { exact: true }).first().waitFor();
    const title = page.locator('.scene-canvas [data-node-id="title"]').first();
    const before = (await title.boundingBox())!;

    await field('X').fill('320');
    await field('X').press('Enter');
    await expect.poll(async () => (await title.boundingBox())!.x).toBeGreaterThan(before.x + 50);
    const moved = (await title.boundingBox())!;

    // Switching the unit converts the value: the node stays where it is.
    await inspector.getByRole('button', { name: 'X: unit px, press to switch' }).click();
    await expect.poll(() => field('X').inputValue()).toBe('25');
    expect((await title.boundingBox())!.x).toBeCloseTo(moved.x, 0);

    await field('X').fill('5000');
    await field('X').press('Tab');
    await expect.poll(() => field('X').inputValue()).toBe('300');
    await field('X').fill('abc');
    await field('X').press('Enter');
    await expect.poll(() => field('X').inputValue()).toBe('300');
    await field('X').fill('12.5');
    await field('X').press('Enter');

    await field('Text Style').selectOption('link');
    const node = await save('Title', (n) => n.props.styleKey === 'link');
    expect(node.x).toBe(12.5);
    expect(node.xUnit).toBe('%');
    expect(errors).toEqual([]);
  });

  it('picks an image through the searchable menu and by a drop from the file manager', async () => {
    await row('Root').click({ button: 'right' });
    await page.getByRole('menuitem', { name: 'Add Object', exact: true }).hover();
    await page.getByRole('menuitem', { name: 'Image', exact: true }).click();
    await expect.poll(() => row('image').getAttribute('aria-selected')).toBe('true');

    const picker = inspector.getByRole('button', { name: /^Image: / });
    await expect.poll(() => picker.innerText()).toBe('- none -');
    await picker.click();
    await page.keyboard.type('gear');
    await expect
      .poll(() => inspector.getByRole('listbox', { name: 'Image' }).getByRole('option').allInnerTexts())
      .toEqual(['- none -', 'assets/images/ui/gear.svg']);
    await page.keyboard.press('Enter');
    await expect.poll(() => picker.innerText()).toBe('gear.svg');
    await save('image', (n) => n.props.src === 'assets/images/ui/gear.svg');

    await page.locator('.bottom-panel').getByRole('treeitem', { name: 'images' }).click();
    await entry('backgrounds').dblclick();
    await entry('menu_background.svg').dragTo(picker);
    await expect.poll(() => picker.innerText()).toBe('menu_background.svg');
    // Saving is the scene window's key: the drag left the focus in the file manager.
    await picker.focus();
    await save('image', (n) => n.props.src === 'assets/images/backgrounds/menu_background.svg');
    expect(errors).toEqual([]);
  });

  it('sets a reference id, refusing a clash, and regenerates it', async () => {
    await row('Tagline').click();
    await inspector.getByRole('button', { name: 'Set Reference' }).click();
    const id = field('ID');
    await id.fill('title');
    await id.press('Enter');
    await expect.poll(() => dialog().innerText()).toContain('Another node already uses the ID "title".');
    await page.screenshot({ path: `${shots}/scene-inspector-clash.png` });
    await dialog().getByRole('button').first().click();

    await inspector.getByRole('button', { name: 'Set Reference' }).click();
    await id.pressSequentially('My Tag!');
    await expect.poll(() => id.inputValue()).toBe('My Tag');
    await id.press('Enter');
    await expect.poll(() => inspector.locator('code').innerText()).toBe('my_tag');
    const node = await save('Tagline', (n) => n.id === 'my_tag');
    expect(node.props.referenceable).toBe(true);

    await inspector.getByRole('button', { name: 'Regenerate ID' }).click();
    const regenerated = await save('Tagline', (n) => n.id !== 'my_tag');
    expect(regenerated.props.referenceable).toBeUndefined();
    await page.screenshot({ path: `${shots}/scene-inspector.png` });
    expect(errors).toEqual([]);
  });

  it('plays the game with the values edited in the inspector', async () => {
    const popup = page.waitForEvent('popup');
    await page.getByRole('button', { name: 'Play in editor' }).click();
    const game = await popup;
    const title = game.locator('.scene-title');
    await expect.poll(() => title.textContent(), { timeout: 30_000 }).toBe('Lantern Square');
    // 12.5 % of the scene's width, whatever the pop-up's scale.
    const share = await title.evaluate((element) => {
      const parent = element.parentElement!.getBoundingClientRect();
      return (element.getBoundingClientRect().left - parent.left) / parent.width;
    });
    expect(share).toBeCloseTo(0.125, 2);
    await game.locator('img[src*="menu_background.svg"]').waitFor({ state: 'attached' });
    await game.close();
    expect(errors).toEqual([]);
  });
});
