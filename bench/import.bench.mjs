// How fast a big Twine story becomes a chapter. A published Twine HTML story of 5,000 passages
// and 15,000 links is generated, chosen through the project menu's "Import > Twine File" in the
// built editor in headless Chromium, and the figure is the time from handing the file to the file
// chooser until the report dialog shows, by which time the chapter is parsed, written to
// origin-private storage and registered (budget 1,000 ms). Each run imports a story of another
// name, so no run waits on the replace question. Run after
// `npx vite build --config editor/vite.config.ts`; an argument names another built editor folder.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { chromiumFlags, chromiumPath } from '../e2e/support/chromium.mjs';
import { serveFolder } from '../e2e/support/staticServer.mjs';
import { createBrowserProject } from './support/browserProject.mjs';
import { median } from './support/stats.mjs';

const PASSAGES = 5_000;
const LINKS_PER_PASSAGE = 3;
const RUNS = 5;
const BUDGET_MS = 1000;
const PROJECT = 'Bench Import';

const escapeHtml = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

/** A story in the published format; links go to passages a fixed stride ahead, so all resolve. */
function twineStory(name) {
  const passages = [];
  for (let i = 0; i < PASSAGES; i++) {
    const links = [];
    for (let k = 1; k <= LINKS_PER_PASSAGE; k++) {
      const target = `Passage ${(i * 7 + k * 13) % PASSAGES}`;
      links.push(k === 1 ? `[[${target}]]` : k === 2 ? `[[Go on->${target}]]` : `[[Back|${target}]]`);
    }
    const text = `The corridor turns again (${i}). Lamps flicker; somewhere water drips. ${links.join(' ')}`;
    passages.push(
      `<tw-passagedata pid="${i + 1}" name="Passage ${i}" tags="room" position="${(i % 80) * 200},${Math.floor(i / 80) * 120}" size="100,100">${escapeHtml(text)}</tw-passagedata>`,
    );
  }
  return `<!DOCTYPE html><html><head><title>${name}</title></head><body><tw-storydata name="${name}" startnode="1" format="Harlowe" format-version="3.3.8">${passages.join('\n')}</tw-storydata></body></html>`;
}

const server = await serveFolder(process.argv[2] ?? 'editor/dist');
const profile = mkdtempSync(join(tmpdir(), 'ostrel-bench-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: chromiumPath,
  args: chromiumFlags,
  viewport: { width: 1280, height: 800 },
});
try {
  const page = await context.newPage();
  page.setDefaultTimeout(60_000);
  await page.goto(server.url);
  await createBrowserProject(page, 'Blank Project', PROJECT);
  const dialog = page.locator('.dialog-backdrop').getByRole('dialog');

  const times = [];
  let bytes = 0;
  for (let run = 0; run <= RUNS; run++) {
    const html = twineStory(`Bench Story ${run}`);
    bytes = html.length;
    // The page notes the wall-clock moment the report dialog enters it.
    await page.evaluate(() => {
      window.__reportShown = null;
      const observer = new MutationObserver(() => {
        if (document.querySelector('.dialog-backdrop [role="dialog"]')) {
          window.__reportShown = Date.now();
          observer.disconnect();
        }
      });
      observer.observe(document.body, { childList: true, subtree: true });
    });
    const chooser = page.waitForEvent('filechooser');
    await page.getByRole('button', { name: 'Main menu' }).click();
    await page.getByRole('menuitem', { name: 'Import' }).hover();
    await page.getByRole('menuitem', { name: 'Twine File' }).click();
    const fileChooser = await chooser;
    const start = Date.now();
    // A file on disk, as a user picks one: the page reads it itself.
    const file = join(profile, `story-${run}.html`);
    writeFileSync(file, html);
    await fileChooser.setFiles(file);
    await dialog.waitFor();
    const shown = await page.evaluate(() => window.__reportShown);
    const message = await dialog.innerText();
    if (!message.includes(`Passages imported: ${PASSAGES}`)) throw new Error(`unexpected report: ${message}`);
    await dialog.getByRole('button', { name: 'OK' }).click();
    await dialog.waitFor({ state: 'detached' });
    // The first run warms the page (the importer's code loads on first use).
    if (run > 0) times.push(shown - start);
  }

  const chapter = await page.evaluate(async (project) => {
    const projects = await (await navigator.storage.getDirectory()).getDirectoryHandle('projects');
    const chapters = await (await (await projects.getDirectoryHandle(project)).getDirectoryHandle('assets')).getDirectoryHandle('chapters');
    const file = await (await chapters.getFileHandle('bench_story_1.oxcp')).getFile();
    const parsed = JSON.parse(await file.text());
    return { nodes: parsed.nodes.length, links: parsed.nodes.reduce((sum, node) => sum + node.connections.length, 0), size: file.size };
  }, PROJECT);
  if (chapter.nodes !== PASSAGES) throw new Error(`the saved chapter has ${chapter.nodes} nodes`);

  const figure = median(times);
  console.log(
    `story of ${PASSAGES} passages, ${PASSAGES * LINKS_PER_PASSAGE} links (${(bytes / 1024).toFixed(0)} KB HTML) → chapter of ${chapter.nodes} nodes, ${chapter.links} connections (${(chapter.size / 1024).toFixed(0)} KB)`,
  );
  console.log(`runs: ${times.map((t) => t.toFixed(0)).join(', ')} ms; median ${figure.toFixed(0)} ms`);
  console.log(`ratio ${(figure / BUDGET_MS).toFixed(2)} vs ${BUDGET_MS} ms`);
} finally {
  await context.close();
  await server.close();
  rmSync(profile, { recursive: true, force: true });
}
