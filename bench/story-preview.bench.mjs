// How soon the story preview starts a node after a click (budget 50 ms). A browser-edition project
// gets two chapters, each of two nodes (300 words, a long passage, and 2,000, a stress case; with
// logic, styles and links) that lead to each other through an option; the built editor plays
// them in headless Chromium. Each run clicks
// the option button and times from the click to the frame after the new node's first word is in
// the page: the story state's trigger, the lexing and expansion of the node, the preview style
// sheet and the first paint. Run after `npx vite build --config editor/vite.config.ts`; an
// argument names another built editor folder.
import { createBrowserProject, openBuiltEditor } from './support/browserProject.mjs';
import { median, percentile } from './support/stats.mjs';

const SIZES = [300, 2_000];
const RUNS = 30;
const BUDGET_MS = 50;
const PROJECT = 'Bench Preview';

/** A node of `WORDS` words: sentences with a printed variable, a style tag and a conditional now and then. */
function longContent(id, other, words) {
  const parts = [`Start${id} {set($visits, $visits + 1)}`];
  for (let i = 0; parts.length < words / 8; i++) {
    parts.push(`The road from ${id} bends <em>north</em> again, {$visits} times over.`);
    if (i % 25 === 0) parts.push(`{if ($visits > ${i})\nA <link ${other}>side path</link> opens.\nelse\nNothing new.\n}`);
  }
  parts.push(`[LinkOption(${other}, Go to ${other})]`);
  return parts.join(' ');
}

const chapterOf = (words) => ({
  name: `words${words}`,
  description: '',
  id: `bench-preview-${words}`,
  tags: [],
  groups: [],
  nodes: [
    { id: 'east', x: 0, y: 0, isStartNode: true, content: longContent('east', 'west', words), connections: [], brokenLinks: [] },
    { id: 'west', x: 300, y: 0, content: longContent('west', 'east', words), connections: [], brokenLinks: [] },
  ],
});

const { server, context, close } = await openBuiltEditor();
try {
  const page = await context.newPage();
  page.setDefaultTimeout(60_000);
  await page.goto(server.url);
  await createBrowserProject(page, 'Basic Narrative', PROJECT);
  await page.evaluate(
    async ({ project, files }) => {
      const projects = await (await navigator.storage.getDirectory()).getDirectoryHandle('projects');
      const chapters = await (
        await (await projects.getDirectoryHandle(project)).getDirectoryHandle('assets')
      ).getDirectoryHandle('chapters');
      for (const [file, text] of files) {
        const writable = await (await chapters.getFileHandle(file, { create: true })).createWritable();
        await writable.write(text);
        await writable.close();
      }
    },
    { project: PROJECT, files: SIZES.map((words) => [`words${words}.oxcp`, JSON.stringify(chapterOf(words))]) },
  );
  const panel = page.locator('.bottom-panel');
  await panel.getByRole('option', { name: 'chapters', exact: true }).dblclick();
  const preview = page.getByRole('dialog', { name: 'Preview' });

  /** Plays the chapter of `words`-word nodes and times `RUNS` clicks on the option that leads on. */
  async function measure(words) {
    await panel.getByRole('option', { name: `words${words}.oxcp`, exact: true }).dblclick();
    const bar = page.getByRole('dialog', { name: `Chapter - words${words}` }).getByRole('toolbar', { name: 'Chapter editor' });
    await bar.getByRole('button', { name: 'Play Chapter' }).click();
    await preview.waitFor();
    const times = [];
    for (let run = 0; run < RUNS; run++) {
      // Show the rest of the node so its option appears, then time the click on it.
      await preview.getByRole('button', { name: 'Jump to End' }).click();
      const option = preview.locator('.option-button');
      await option.waitFor();
      const target = (await option.textContent()).trim().replace('Go to ', '');
      times.push(
        await page.evaluate(
          (first) =>
            new Promise((resolve) => {
              const area = document.querySelector('.story-preview__text');
              const button = document.querySelector('.story-preview .option-button');
              const start = performance.now();
              button.click();
              const check = () => {
                // The new node's first word (its hidden half counts from the first step).
                if (area.textContent.startsWith(first)) requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start)));
                else requestAnimationFrame(check);
              };
              check();
            }),
          `Start${target}`,
        ),
      );
    }
    await preview.getByRole('button', { name: 'Stop Story' }).click();
    await preview.waitFor({ state: 'detached' });
    return times;
  }

  const results = [];
  for (const words of SIZES) {
    const times = await measure(words);
    results.push({ words, median: median(times) });
    console.log(
      `${RUNS} starts of a ${words}-word node: median ${median(times).toFixed(1)} ms, p95 ${percentile(times, 0.95).toFixed(1)} ms`,
    );
  }
  const [typical, stress] = results;
  console.log(
    `click to first word painted median ${typical.median.toFixed(1)} ms (${stress.median.toFixed(1)} ms at ${stress.words} words); ` +
      `ratio ${(typical.median / BUDGET_MS).toFixed(2)} vs ${BUDGET_MS} ms`,
  );
} finally {
  await close();
}
