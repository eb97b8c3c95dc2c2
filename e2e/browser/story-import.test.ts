import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { screenshotDir } from '../support/browser';
import { useBuiltEditorInChromium } from '../support/session';
import { createBrowserProject, storedText as storedProjectText } from '../support/browserProject';

const projectName = 'Import Game';

const twineHtml = (ending: string) => `<!DOCTYPE html><html><body>
<tw-storydata name="Harbour Night" startnode="1" format="Harlowe">
<tw-passagedata pid="1" name="Quay" tags="outside" position="100,200">Fog rolls in. [[Board the ship-&gt;Deck]] or [[Lighthouse]]. &lt;script&gt;alert(1)&lt;/script&gt; [SwitchScene(x)]</tw-passagedata>
<tw-passagedata pid="2" name="Deck" position="400,200">${ending} [[Quay]]</tw-passagedata>
</tw-storydata></body></html>`;

const renpyScript = `define m = Character("Mara")
label start:
    scene bg harbour
    m "The tide is turning."
    menu:
        "Sail":
            jump open_sea
        "Stay":
            pass
label open_sea:
    "Waves."
`;

interface StoredChapter {
  name: string;
  nodes: { id: string; content: string; connections: string[]; brokenLinks: string[]; isStartNode?: boolean }[];
}

const storedText = (page: Page, path: string) => storedProjectText(page, projectName, path);

describe('story import in the browser edition', () => {
  const editor = useBuiltEditorInChromium();
  let page: Page;
  let files: Locator;
  const errors: string[] = [];
  const dialog = () => page.locator('.dialog-backdrop').getByRole('dialog');
  const entry = (name: string) => files.getByRole('option', { name, exact: true });

  /** Chooses a file through the main menu's Import submenu: the Twine item with the pointer, the Ren'Py one with keys. */
  async function importThroughMenu(item: 'Twine File' | 'RenPy Script', name: string, text: string) {
    const chooser = page.waitForEvent('filechooser');
    if (item === 'Twine File') {
      await page.getByRole('button', { name: 'Main menu' }).click();
      await page.getByRole('menuitem', { name: 'Import' }).hover();
      await page.getByRole('menuitem', { name: item }).click();
    } else {
      await page.getByRole('button', { name: 'Main menu' }).focus();
      await page.keyboard.press('Enter');
      await page.getByRole('menuitem', { name: 'Import' }).focus();
      await page.keyboard.press('ArrowRight');
      const focused = () => page.evaluate(() => document.activeElement?.textContent?.trim());
      await expect.poll(focused).toBe('Ostrel Pack');
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('ArrowDown');
      expect(await focused()).toBe(item);
      await page.keyboard.press('Enter');
    }
    await (await chooser).setFiles({ name, mimeType: 'text/plain', buffer: Buffer.from(text) });
  }

  beforeAll(async () => {
    page = await editor.context.newPage();
    page.setDefaultTimeout(10_000);
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('dialog', (browserDialog) => {
      errors.push(`browser dialog: ${browserDialog.message()}`);
      void browserDialog.dismiss();
    });
    await page.goto(editor.url);
    await createBrowserProject(page, 'Blank Project', projectName);
    files = page.locator('.bottom-panel').getByRole('listbox', { name: 'Files' });
  });

  afterEach(async (context) => {
    if (context.task.result?.state === 'fail') await page.screenshot({ path: `${screenshotDir}/story-import-failed.png` });
  });

  it('imports a Twine story through the project menu and reports what it found', async () => {
    await importThroughMenu('Twine File', 'harbour.html', twineHtml('Ropes creak.'));
    await dialog().waitFor();
    const report = await dialog().innerText();
    expect(report).toContain('Passages imported: 2');
    expect(report).toContain('quay → Lighthouse');
    await page.screenshot({ path: '/work/shots/import-report.png' });
    // The report's button has the focus: Enter closes it.
    await page.keyboard.press('Enter');
    await dialog().waitFor({ state: 'detached' });

    const chapter = JSON.parse((await storedText(page, 'assets/chapters/harbour_night.oxcp'))!) as StoredChapter;
    expect(chapter.name).toBe('Harbour Night');
    expect(chapter.nodes.map(({ id, connections, brokenLinks, isStartNode }) => ({ id, connections, brokenLinks, isStartNode }))).toEqual([
      { id: 'quay', connections: ['deck'], brokenLinks: ['Lighthouse'], isStartNode: true },
      { id: 'deck', connections: ['quay'], brokenLinks: [], isStartNode: undefined },
    ]);
    expect(chapter.nodes[0]!.content).toContain('<link deck>Board the ship</link>');

    await entry('chapters').dblclick();
    await entry('harbour_night.oxcp').waitFor();
    const registry = JSON.parse((await storedText(page, 'file-metas.json'))!) as { assets: Record<string, { path: string; type: string }> };
    expect(Object.values(registry.assets)).toContainEqual(
      expect.objectContaining({ path: 'assets/chapters/harbour_night.oxcp', type: 'chapter' }),
    );

    // The imported chapter opens in the chapter map, with its name, and closes clean.
    await entry('harbour_night.oxcp').dblclick();
    const chapterWindow = page.getByRole('dialog', { name: 'Chapter - harbour_night' });
    await chapterWindow.getByRole('toolbar', { name: 'Chapter editor' }).getByText('Harbour Night', { exact: true }).waitFor();
    await expect.poll(() => page.evaluate(() => performance.getEntriesByName('chapter-map-painted').length)).toBeGreaterThan(0);
    await chapterWindow.getByRole('button', { name: 'Close' }).click();
    await chapterWindow.waitFor({ state: 'detached' });
  });

  it('asks before replacing a chapter of the same id, and keeps it when refused', async () => {
    await importThroughMenu('Twine File', 'harbour-again.html', twineHtml('Changed.'));
    await dialog().getByText('Replace chapter?').waitFor();
    await dialog().getByRole('button', { name: 'Cancel' }).click();
    await dialog().waitFor({ state: 'detached' });
    expect(await storedText(page, 'assets/chapters/harbour_night.oxcp')).toContain('Ropes creak.');

    await importThroughMenu('Twine File', 'harbour-again.html', twineHtml('Changed.'));
    await dialog().getByRole('button', { name: 'Replace' }).click();
    await dialog().getByText('Passages imported: 2').waitFor();
    await dialog().getByRole('button', { name: 'OK' }).click();
    expect(await storedText(page, 'assets/chapters/harbour_night.oxcp')).toContain('Changed.');
  });

  it("imports a Ren'Py script with its speaking character, and refuses a file that is no story", async () => {
    await importThroughMenu('RenPy Script', 'harbour_tide.rpy', renpyScript);
    await dialog().getByText('Lines kept only as comments (1):').waitFor();
    await dialog().getByRole('button', { name: 'OK' }).click();
    const chapter = JSON.parse((await storedText(page, 'assets/chapters/harbour_tide.oxcp'))!) as StoredChapter;
    expect(chapter.nodes[0]).toMatchObject({ id: 'start', connections: ['open_sea'], isStartNode: true });
    expect(chapter.nodes[0]!.content).toContain('Mara: The tide is turning.\n[ClickClear()]\n[LinkOption(open_sea, Sail)]');
    expect(JSON.parse((await storedText(page, 'assets/characters/mara.oxch'))!)).toMatchObject({ key: 'm', name: 'Mara' });
    await entry('harbour_tide.oxcp').waitFor();

    await importThroughMenu('Twine File', 'page.html', '<html><body><h1>Not a story</h1></body></html>');
    await dialog().getByText('The file holds no Twine passages.').waitFor();
    await dialog().getByRole('button', { name: 'OK' }).click();
    expect(await storedText(page, 'assets/chapters/imported_story.oxcp')).toBeNull();
  });

  it("imports a Twee project from the file manager's Import submenu", async () => {
    const chooser = page.waitForEvent('filechooser');
    await page.locator('.bottom-panel').getByRole('button', { name: 'Menu' }).click();
    await page.getByRole('menuitem', { name: 'Import' }).hover();
    await page.getByRole('menuitem', { name: 'Twine Project' }).click();
    const twee = ':: StoryTitle\nLantern Walk\n:: Start [intro]\nA lantern. [[Follow it->Path]]\n:: Path\nThe end.';
    await (await chooser).setFiles({ name: 'lantern.twee', mimeType: 'text/plain', buffer: Buffer.from(twee) });
    await dialog().getByText('Every link found its target.').waitFor();
    await dialog().getByRole('button', { name: 'OK' }).click();
    await entry('lantern_walk.oxcp').waitFor();
    const chapter = JSON.parse((await storedText(page, 'assets/chapters/lantern_walk.oxcp'))!) as StoredChapter;
    expect(chapter.nodes.map((node) => [node.id, node.connections])).toEqual([
      ['start', ['path']],
      ['path', []],
    ]);
    expect(errors).toEqual([]);
  });
});
