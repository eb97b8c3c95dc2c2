import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { CARD_HEIGHT, CARD_WIDTH, type Point } from '../../editor/src/narrative/chapterEditor/map/geometry';
import { canvasToScreen, resetView, stepZoom } from '../../editor/src/narrative/chapterEditor/map/view';
import { screenshotDir } from '../support/browser';
import { createBrowserProject, storedText } from '../support/browserProject';
import { useBuiltEditorInChromium } from '../support/session';

const projectName = 'Node Editor Story';

interface StoredNode {
  id: string;
  content: string;
  connections: string[];
}

// The "Basic Narrative" chapter: start (0, 0) links to cove (280, −120) and tower (280, 120),
// which both lead to dawn (560, 0).
describe('the node editor', () => {
  const editor = useBuiltEditorInChromium();
  let page: Page;
  let map: Locator;
  const errors: string[] = [];

  const window = () => page.getByRole('dialog', { name: 'Node - Cove' });
  const text = () => window().locator('.cm-content');

  const storedNode = async (id: string) => {
    const chapter = JSON.parse((await storedText(page, projectName, 'assets/chapters/lighthouse.oxcp'))!) as { nodes: StoredNode[] };
    return chapter.nodes.find((node) => node.id === id);
  };

  /** The page point over a node's centre, by the map's own view maths after "0", "-", "-". */
  async function nodeCentre(node: Point): Promise<[number, number]> {
    const box = (await map.boundingBox())!;
    const view = stepZoom(stepZoom(resetView({ x: 0, y: 0 }, box.width, box.height), -1, box.width, box.height), -1, box.width, box.height);
    const at = canvasToScreen(view, { x: node.x + CARD_WIDTH / 2, y: node.y + CARD_HEIGHT / 2 });
    return [box.x + at.x, box.y + at.y];
  }

  beforeAll(async () => {
    page = await editor.context.newPage();
    page.setDefaultTimeout(15_000);
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('dialog', (dialog) => void dialog.dismiss());
    await page.goto(editor.url);
    await createBrowserProject(page, 'Basic Narrative', projectName);
    const panel = page.locator('.bottom-panel');
    await panel.getByRole('tree').getByRole('button', { name: 'assets', exact: true }).click();
    const files = panel.getByRole('listbox', { name: 'Files' });
    await files.getByRole('option', { name: 'chapters', exact: true }).dblclick();
    await files.getByRole('option', { name: 'lighthouse.oxcp', exact: true }).dblclick();
    map = page.locator('.chapter-map canvas.map-canvas');
    await map.waitFor();
    await page.waitForFunction(() => performance.getEntriesByName('chapter-map-painted').length > 0);
    await map.focus();
    for (const key of ['0', '-', '-']) await page.keyboard.press(key);
  });

  afterEach(async (context) => {
    if (context.task.result?.state === 'fail') await page.screenshot({ path: `${screenshotDir}/node-editor-failed.png` });
  });

  it('opens a node from the map, inserts a choice from the toolbar and a variable by completion, and saves them', async () => {
    await page.mouse.dblclick(...(await nodeCentre({ x: 280, y: -120 })));
    await text().waitFor();
    await expect.poll(() => text().textContent()).toContain('{set($rescued, true)}');

    await text().click();
    await page.keyboard.press('Control+End');
    await page.keyboard.press('Enter');
    // Nothing before the cursor: the target placeholder is selected, and typing replaces it.
    await window().getByRole('button', { name: 'Insert Link Option' }).click();
    await page.keyboard.type('dawn');
    await page.keyboard.press('Control+End');
    await page.keyboard.type('Still {print($res');
    const option = page.getByRole('option', { name: /\$rescued/ });
    await option.waitFor();
    // The list takes keys only a moment after it opens, so a quick Enter is not taken as a choice.
    await page.waitForTimeout(200);
    await page.keyboard.press('Enter');
    await page.keyboard.type(')}');
    await expect.poll(() => window().locator('.node-editor__stats').textContent()).toMatch(/Words: \d+/);
    await page.screenshot({ path: '/work/shots/node-editor.png' });

    await page.keyboard.press('Control+S');
    await expect
      .poll(async () => (await storedNode('cove'))?.content)
      .toMatch(/\n\[LinkOption\(dawn,Option Text\)\]\nStill \{print\(\$rescued\)\}$/);
    expect((await storedNode('cove'))!.connections).toContain('dawn');
    expect(errors).toEqual([]);
  });

  it('keeps hostile text as text', async () => {
    const hostile = '<script>window.__ran=1</script><img src=x onerror="window.__ran=2">{constructor.constructor("window.__ran=3")()}';
    await text().click();
    await page.keyboard.press('Control+End');
    await page.keyboard.press('Enter');
    await page.keyboard.insertText(hostile);
    await expect.poll(() => text().textContent()).toContain(hostile);
    expect(await text().locator('img, script').count()).toBe(0);
    expect(await page.evaluate(() => (window as unknown as { __ran?: number }).__ran)).toBeUndefined();
    expect(errors).toEqual([]);
  });

  it('opens the syntax reference and focus mode from the options menu with the keyboard', async () => {
    const options = window().getByRole('button', { name: 'Editor options' });
    const choose = async (item: string) => {
      await options.focus();
      await page.keyboard.press('Enter');
      const entry = page.getByRole('menu').getByRole('menuitem', { name: item });
      await entry.focus();
      await page.keyboard.press('Enter');
    };

    await choose('Help');
    const reference = page.getByRole('dialog', { name: 'Syntax Reference' });
    await reference.waitFor();
    expect(await reference.getByRole('tab').allTextContents()).toEqual(['Formatting', 'Logic', 'Audio', 'Actions']);
    await page.keyboard.press('ArrowDown');
    await reference.getByText('{set($score, 10)}').waitFor();
    await page.screenshot({ path: '/work/shots/node-editor-reference.png' });
    await page.keyboard.press('Escape');
    await reference.waitFor({ state: 'detached' });

    await choose('Focus Mode');
    await expect.poll(() => window().getByRole('toolbar').count()).toBe(0);
    expect(await window().locator('.node-editor__stats').count()).toBe(0);
    await page.screenshot({ path: '/work/shots/node-editor-focus.png' });
    await choose('Focus Mode');
    await window().getByRole('toolbar').waitFor();
    expect(errors).toEqual([]);
  });
});
