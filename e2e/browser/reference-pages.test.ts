import { beforeAll, describe, expect, it } from 'vitest';
import type { Page, Request } from 'playwright-core';
import { screenshotDir } from '../support/browser';
import { useBuiltEditorInChromium } from '../support/session';

const pages = [
  {
    file: 'scene-reference.html',
    link: 'Scene Scripting Reference',
    title: 'Scene scripting reference',
    sections: ['Writing a scene script', 'The scene object (this)', 'SceneManager', 'Store', 'AudioManager', 'Revealer'],
  },
  {
    file: 'revealer-reference.html',
    link: 'Story Markup Reference',
    title: 'Story markup reference',
    sections: ['Text', 'Styles and links', 'Actions', 'Logic', 'Expressions'],
  },
];

describe('the reference pages of the built editor', () => {
  const editor = useBuiltEditorInChromium();
  let hub: Page;

  beforeAll(async () => {
    hub = await editor.context.newPage();
    await hub.goto(editor.url);
  });

  /** Clicks something that opens a new tab and returns the tab once loaded. */
  async function opensTab(click: () => Promise<void>): Promise<Page> {
    const [tab] = await Promise.all([editor.context.waitForEvent('page'), click()]);
    await tab.waitForLoadState('load');
    return tab;
  }

  for (const { file, link, title, sections } of pages) {
    it(`opens ${file} from the hub: its headings, in-page links and nothing from elsewhere`, async () => {
      const foreign: string[] = [];
      const record = (request: Request) => void (request.url().startsWith(editor.url) || foreign.push(request.url()));
      editor.context.on('request', record);
      const tab = await opensTab(() => hub.getByRole('link', { name: link }).click());
      expect(new URL(tab.url()).pathname).toBe(`/${file}`);
      expect(await tab.getByRole('heading', { level: 1 }).textContent()).toBe(title);
      const headings = await tab.getByRole('heading', { level: 2 }).allTextContents();
      expect(headings).toEqual(expect.arrayContaining(['Contents', ...sections]));

      // Every in-page link lands on an element, and every section is listed in the contents.
      const anchors = await tab.$$eval('a[href^="#"]', (links) =>
        links.map((a) => ({ href: a.getAttribute('href')!, found: !!document.getElementById(a.getAttribute('href')!.slice(1)) })),
      );
      expect(anchors.filter((a) => !a.found)).toEqual([]);
      const listed = new Set(await tab.$$eval('nav.toc a', (links) => links.map((a) => a.getAttribute('href'))));
      const ids = await tab.$$eval('main h2[id], main h3[id]', (found) => found.map((h) => `#${h.id}`));
      expect(ids.filter((id) => !listed.has(id))).toEqual([]);

      // The one link out goes to the other reference page, which exists.
      const others = await tab.$$eval('a:not([href^="#"])', (links) => links.map((a) => (a as HTMLAnchorElement).href));
      for (const other of new Set(others)) expect((await tab.request.get(other)).headers()['content-type']).toMatch(/^text\/html/);
      expect(await tab.$$eval('script, link[href], img, iframe', (found) => found.length)).toBe(0);
      editor.context.off('request', record);
      expect(foreign).toEqual([]);

      for (const colorScheme of ['light', 'dark'] as const) {
        await tab.emulateMedia({ colorScheme });
        await tab.screenshot({ path: `${screenshotDir}/${file.replace('.html', '')}-${colorScheme}.png` });
      }
      const background = async () => tab.evaluate(() => getComputedStyle(document.body).backgroundColor);
      const dark = await background();
      await tab.emulateMedia({ colorScheme: 'light' });
      expect(await background()).not.toBe(dark);
      await tab.close();
    });
  }

  it("opens both from the project editor's Help menu", async () => {
    await hub.getByRole('button', { name: /Blank Project/ }).click();
    const create = hub.getByRole('dialog', { name: 'New Project' });
    await create.getByLabel('Browser Storage').check();
    await create.getByRole('textbox').fill('Reference Pages');
    await create.getByRole('button', { name: 'Create Project' }).click();
    for (const { file, link } of pages) {
      await hub.getByRole('button', { name: 'Main menu' }).click();
      await hub.getByRole('menuitem', { name: 'Help' }).click();
      const tab = await opensTab(() => hub.getByRole('menuitem', { name: link }).click());
      expect(new URL(tab.url()).pathname).toBe(`/${file}`);
      await tab.close();
    }
  });
});
