// Typing in a long node: a chapter whose start node holds 20,000 words of marked-up text is opened
// in the built editor (headless Chromium), the node editor is opened by double-clicking the node,
// and 150 characters are typed one key at a time, at the end and at the start of the text. Each
// keystroke's work is timed from its keydown to the end of the next animation frame's callbacks:
// the key's handling with the reactions it sets off (the node's content, the dirty flag, the
// colouring) plus CodeMirror's measuring in the following frame. Budget: 16 ms a key. The same keys
// typed in a short node show what every key costs on this machine whatever the node's length. Run after
// `npx vite build --config editor/vite.config.ts`; an argument names another built editor folder.
import { createBrowserProject, openBuiltEditor } from './support/browserProject.mjs';
import { median, percentile } from './support/stats.mjs';

const WORDS = 20_000;
const KEYS = 150;
const KEY_BUDGET_MS = 16;
const PROJECT = 'Bench Node';
const FILE = 'long.oxcp';

/** 20,000 words in lines of twelve, with styles, actions, links, variables and comments among them. */
function longText() {
  const vocabulary = ['the', 'lamp', 'keeper', 'walked', 'along', 'cold', 'shore', 'while', 'waves', 'broke', 'over', 'stones'];
  const lines = [];
  let line = [];
  for (let i = 0; i < WORDS; i++) {
    let word = vocabulary[i % vocabulary.length];
    if (i % 53 === 0) word = `<em>${word}</em>`;
    if (i % 97 === 0) word = `$keeper`;
    line.push(word);
    if (line.length === 12) {
      lines.push(line.join(' '));
      line = [];
      if (lines.length % 40 === 0) lines.push('[Pause(1)]', '/* a note to self */');
      if (lines.length % 150 === 0) lines.push('<link dawn>Dawn</link>');
    }
  }
  lines.push(line.join(' '), '[LinkOption(dawn,Wait for morning)]');
  return lines.join('\n');
}

const chapter = {
  name: 'Long',
  description: '',
  id: 'bench-long',
  tags: [],
  groups: [],
  nodes: [
    { id: 'start', x: 0, y: 0, isStartNode: true, content: longText(), connections: ['dawn'], brokenLinks: [] },
    // Left of the start node, clear of the node editor's window on the right.
    {
      id: 'dawn',
      x: -300,
      y: 0,
      content: 'Morning came grey and quiet over the water, and the boy slept on by the lamp.',
      connections: [],
      brokenLinks: [],
    },
  ],
};

const { server, context, close } = await openBuiltEditor();
try {
  const page = await context.newPage();
  page.setDefaultTimeout(60_000);
  await page.goto(server.url);
  await createBrowserProject(page, 'Blank Project', PROJECT);
  await page.evaluate(
    async ({ project, file, text }) => {
      const projects = await (await navigator.storage.getDirectory()).getDirectoryHandle('projects');
      const assets = await (await projects.getDirectoryHandle(project)).getDirectoryHandle('assets');
      const chapters = await assets.getDirectoryHandle('chapters', { create: true });
      const writable = await (await chapters.getFileHandle(file, { create: true })).createWritable();
      await writable.write(text);
      await writable.close();
    },
    { project: PROJECT, file: FILE, text: JSON.stringify(chapter) },
  );

  const panel = page.locator('.bottom-panel');
  await panel.getByRole('tree').getByRole('button', { name: 'assets', exact: true }).click();
  await panel.getByRole('option', { name: 'chapters', exact: true }).dblclick();
  await panel.getByRole('option', { name: FILE, exact: true }).dblclick();
  const canvas = page.locator('.chapter-map canvas.map-canvas');
  await canvas.waitFor();
  await canvas.focus();
  await page.keyboard.press('0');
  // After a reset the start node's centre lies at a third of the map's width, half its height.
  const box = await canvas.boundingBox();
  await page.mouse.dblclick(box.x + box.width / 3, box.y + box.height / 2);
  let text = page.getByRole('dialog', { name: 'Node - Start' }).locator('.cm-content');
  await text.waitFor();

  await page.evaluate(() => {
    const times = [];
    window.__keyTimes = times;
    window.addEventListener(
      'keydown',
      () => {
        const start = performance.now();
        const channel = new MessageChannel();
        // After the key's task (CodeMirror's update and the reactions it sets off) comes the frame
        // in which CodeMirror measures; this callback, queued after CodeMirror's, ends that work.
        channel.port1.onmessage = () => {
          const handled = performance.now() - start;
          requestAnimationFrame((frameStart) => times.push(handled + (performance.now() - frameStart)));
        };
        channel.port2.postMessage(0);
      },
      true,
    );
  });

  /** Types KEYS characters where `key` moves the cursor; answers each key's work in ms. */
  async function typeAt(key) {
    await text.click();
    await page.keyboard.press(key);
    await page.waitForTimeout(500);
    await page.evaluate(() => (window.__keyTimes.length = 0));
    await page.keyboard.type('a quick note '.repeat(Math.ceil(KEYS / 13)).slice(0, KEYS), { delay: 40 });
    await page.waitForTimeout(500);
    return page.evaluate(() => [...window.__keyTimes]);
  }

  const atEnd = await typeAt('Control+End');
  const atStart = await typeAt('Control+Home');
  const stats = await page.locator('.node-editor__stats').textContent();
  // The same keys in a short node: on a loaded machine the waits that every key has show here too.
  await page.mouse.dblclick(box.x + box.width / 3 - 300, box.y + box.height / 2);
  text = page.getByRole('dialog', { name: 'Node - Dawn' }).locator('.cm-content');
  await text.waitFor();
  const short = await typeAt('Control+End');

  const long = [...atEnd, ...atStart];
  console.log(`node: ${WORDS} words; statistics after typing: ${stats?.replace(/\s+/g, ' ').trim()}`);
  for (const [name, times] of [
    ['the end of the long node', atEnd],
    ['the start of the long node', atStart],
    ['a short node', short],
  ]) {
    console.log(
      `typing at ${name}: ${times.length} keys, median ${median(times).toFixed(1)} ms, p95 ${percentile(times, 0.95).toFixed(1)} ms, max ${Math.max(...times).toFixed(1)} ms`,
    );
  }
  const perKey = median(long);
  console.log(
    `keystroke median ${perKey.toFixed(1)} ms in ${WORDS} words (${median(short).toFixed(1)} ms in a short node), budget ${KEY_BUDGET_MS} ms: ratio ${(perKey / KEY_BUDGET_MS).toFixed(2)}`,
  );
} finally {
  await close();
}
