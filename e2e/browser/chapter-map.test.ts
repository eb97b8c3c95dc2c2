import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { CARD_HEIGHT, CARD_WIDTH, type Point } from '../../editor/src/narrative/chapterEditor/map/geometry';
import { canvasToScreen, resetView, stepZoom, type MapView } from '../../editor/src/narrative/chapterEditor/map/view';
import { screenshotDir } from '../support/browser';
import { createBrowserProject } from '../support/browserProject';
import { useBuiltEditorInChromium } from '../support/session';

const projectName = 'Lighthouse Map';
const hostile = '<img src=x onerror=alert(1)>';

interface StoredNode {
  id: string;
  x: number;
  y: number;
  content: string;
}
interface StoredChapter {
  nodes: StoredNode[];
  groups: { name: string; x: number; y: number; width: number; height: number; nodeIds: string[] }[];
}

// The chapter map of the "Basic Narrative" template, driven with a real mouse in Chromium:
// start (0, 0) links to cove (280, −120) and tower (280, 120), which both lead to dawn (560, 0).
describe('the chapter map', () => {
  const editor = useBuiltEditorInChromium();
  let page: Page;
  let map: Locator;
  let view: MapView;
  const errors: string[] = [];
  const dialogs: string[] = [];

  const readChapter = (name: string) =>
    page.evaluate(
      async ({ folder, name }) => {
        const projects = await (await navigator.storage.getDirectory()).getDirectoryHandle('projects');
        const assets = await (await projects.getDirectoryHandle(folder)).getDirectoryHandle('assets');
        const chapters = await assets.getDirectoryHandle('chapters');
        return JSON.parse(await (await (await chapters.getFileHandle(name)).getFile()).text()) as StoredChapter;
      },
      { folder: projectName, name },
    );

  /** The page point over a canvas point, by the same view maths the map uses. */
  async function toPage(p: Point): Promise<[number, number]> {
    const box = (await map.boundingBox())!;
    const at = canvasToScreen(view, p);
    return [box.x + at.x, box.y + at.y];
  }
  const centreOf = (node: Point): Point => ({ x: node.x + CARD_WIDTH / 2, y: node.y + CARD_HEIGHT / 2 });
  const handleOf = (node: Point): Point => ({ x: node.x + CARD_WIDTH, y: node.y + CARD_HEIGHT / 2 });

  async function drag(from: Point, to: Point, modifier?: 'Control' | 'Shift') {
    if (modifier) await page.keyboard.down(modifier);
    await page.mouse.move(...(await toPage(from)));
    await page.mouse.down();
    await page.mouse.move(...(await toPage(to)), { steps: 8 });
    await page.mouse.up();
    if (modifier) await page.keyboard.up(modifier);
  }

  async function save() {
    await map.focus();
    await page.keyboard.press('Control+S');
    await page.waitForTimeout(300);
  }

  async function openChapter(file: string) {
    const files = page.locator('.bottom-panel').getByRole('listbox', { name: 'Files' });
    await files.getByRole('option', { name: file, exact: true }).dblclick();
    map = page.locator('.chapter-map canvas.map-canvas');
    await map.waitFor();
    await page.waitForFunction(() => performance.getEntriesByName('chapter-map-painted').length > 0);
    await knownView();
  }

  /** Reset, then two steps out so the whole chapter fits (the map pans by itself to show a new node). */
  async function knownView() {
    await map.focus();
    await page.keyboard.press('0');
    await page.keyboard.press('-');
    await page.keyboard.press('-');
    const box = (await map.boundingBox())!;
    view = stepZoom(stepZoom(resetView({ x: 0, y: 0 }, box.width, box.height), -1, box.width, box.height), -1, box.width, box.height);
  }

  beforeAll(async () => {
    page = await editor.context.newPage();
    page.setDefaultTimeout(15_000);
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('dialog', (dialog) => {
      dialogs.push(dialog.message());
      void dialog.dismiss();
    });
    await page.goto(editor.url);
    await createBrowserProject(page, 'Basic Narrative', projectName);
    const panel = page.locator('.bottom-panel');
    await panel.getByRole('tree').getByRole('button', { name: 'assets', exact: true }).click();
    await panel.getByRole('listbox', { name: 'Files' }).getByRole('option', { name: 'chapters', exact: true }).dblclick();
    await openChapter('lighthouse.oxcp');
  });

  afterEach(async (context) => {
    if (context.task.result?.state === 'fail') await page.screenshot({ path: `${screenshotDir}/chapter-map-failed.png` });
  });

  it('drags a node, links two nodes and creates a linked node by dragging from a handle', async () => {
    await drag(centreOf({ x: 280, y: 120 }), centreOf({ x: 320, y: 200 }));
    await drag(handleOf({ x: 280, y: -120 }), centreOf({ x: 320, y: 200 }));
    await drag(handleOf({ x: 560, y: 0 }), { x: 700, y: 300 });
    const title = page.locator('.chapter-map input.map-title-field');
    await expect.poll(() => title.inputValue()).toBe('Dawn 1');
    await title.fill('Epilogue');
    await title.press('Enter');
    await save();

    const chapter = await readChapter('lighthouse.oxcp');
    const node = (id: string) => chapter.nodes.find((candidate) => candidate.id === id);
    expect(node('tower')).toMatchObject({ x: expect.closeTo(320, -1), y: expect.closeTo(200, -1) });
    expect(node('cove')!.content).toContain('<link tower>Tower</link>');
    expect(node('epilogue')).toMatchObject({ x: expect.closeTo(700, -1), y: expect.closeTo(270, -1) });
    expect(node('dawn')!.content).toContain('<link epilogue>Epilogue</link>');
  });

  it('groups three nodes with a Ctrl box and moves the group with them', async () => {
    await knownView();
    // start, cove and tower have their centres inside; dawn and epilogue do not.
    await drag({ x: -40, y: -160 }, { x: 500, y: 300 }, 'Control');
    await drag({ x: -20, y: 280 }, { x: 80, y: 300 });
    await save();
    const chapter = await readChapter('lighthouse.oxcp');
    expect(chapter.groups).toHaveLength(1);
    expect(chapter.groups[0]).toMatchObject({ x: expect.closeTo(60, -1), y: expect.closeTo(-140, -1) });
    expect([...chapter.groups[0]!.nodeIds].sort()).toEqual(['cove', 'start', 'tower']);
    expect(chapter.nodes.find((node) => node.id === 'start')).toMatchObject({ x: expect.closeTo(100, -1), y: expect.closeTo(20, -1) });
    expect(chapter.nodes.find((node) => node.id === 'dawn')).toMatchObject({ x: 560, y: 0 });
    await page.mouse.move(0, 0);
    await page.screenshot({ path: '/work/shots/chapter-map.png' });
  });

  it('paints a node titled like markup as text', async () => {
    await page.evaluate(
      async ({ folder, id }) => {
        const projects = await (await navigator.storage.getDirectory()).getDirectoryHandle('projects');
        const chapters = await (
          await (await projects.getDirectoryHandle(folder)).getDirectoryHandle('assets')
        ).getDirectoryHandle('chapters');
        const writable = await (await chapters.getFileHandle('hostile.oxcp', { create: true })).createWritable();
        const node = { id, x: 0, y: 0, isStartNode: true, content: '', connections: [], brokenLinks: [], tags: [id], note: id };
        await writable.write(JSON.stringify({ name: id, description: '', id: 'hostile', tags: [], groups: [], nodes: [node] }));
        await writable.close();
      },
      { folder: projectName, id: hostile },
    );
    const panel = page.locator('.bottom-panel');
    await panel.getByRole('tree').getByRole('button', { name: 'chapters', exact: true }).click();
    await openChapter('hostile.oxcp');
    await map.focus();
    await page.keyboard.press('ArrowRight');
    await expect.poll(() => page.locator('.chapter-map [aria-live]').textContent()).toBe('<img Src=x Onerror=alert(1)>');
    expect(await page.locator('img[src="x"]').count()).toBe(0);
    expect(dialogs).toEqual([]);
    expect(errors).toEqual([]);
  });
});
