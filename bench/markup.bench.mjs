// Story markup and the Revealer at scale.
//  1. Lex and expand a generated 5,000-node chapter of ordinary prose with markup (Node).
//  2. Reveal one 10,000-word node at zero delay in headless Chromium, against the anchor: the
//     plain cost of appending the same words to the DOM as text.
// Last line: ms per 1,000 nodes; ms per 1,000 words; ratio of the second to the anchor.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import ts from 'typescript';
import { chromium } from 'playwright-core';
import { tokenise, expandLogic } from '../editor/src/narrative/markup/core.js';

const coreSource = readFileSync('editor/src/narrative/markup/core.js', 'utf8');
const template = readFileSync('runtime-templates/revealer.js', 'utf8');
// The page's first script, which gives the Revealer its listener lists.
const applicationJs = readFileSync('runtime-templates/managers/application.js', 'utf8');
// The build's own fill function, compiled on the fly (Node cannot load TypeScript itself).
const fillSource = ts.transpileModule(readFileSync('editor/src/build/embedMarkupCore.ts', 'utf8'), {
  compilerOptions: { module: ts.ModuleKind.ESNext, target: ts.ScriptTarget.ES2022 },
}).outputText;
const { embedMarkupCore } = await import(`data:text/javascript,${encodeURIComponent(fillSource)}`);
const revealerJs = embedMarkupCore(template, coreSource);

// A small deterministic generator, so every run measures the same text.
let seed = 42;
const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
const pick = (list) => list[Math.floor(random() * list.length)];
const vocabulary = (
  'the harbour was quiet when she arrived and the gulls circled above the old stone pier ' +
  'nobody remembered why the lighthouse keeper had left but everyone in town had a theory ' +
  'Zoë folded the letter twice before putting it back into her coat pocket'
).split(' ');

function sentence() {
  const words = Array.from({ length: 8 + Math.floor(random() * 12) }, () => pick(vocabulary));
  return words.join(' ') + '.';
}

function nodeContent(index) {
  const parts = [];
  for (let p = 0; p < 4; p++) parts.push(sentence());
  parts.splice(1, 0, `<b>${pick(vocabulary)}</b> {print($name, "friend")} [Pause(0.5)]`);
  parts.push('{set($visits, $visits + 1)}');
  parts.push('{if ($visits > 2)\nYou have been here before.\n}else{\nIt is your first time.\n}');
  if (index % 5 === 0) parts.push('{for ($i in 3)\nThe bell rang. [SFX(bell)]\n}');
  parts.push('/* writer note: tighten this */');
  parts.push(`[AwaitClick]\n${sentence()}\n<link node_${index + 1}>Walk on</link>`);
  parts.push(`[LinkOption(node_${index + 2}, "Turn back")]`);
  return parts.join(' ');
}

const nodes = Array.from({ length: 5000 }, (_, i) => nodeContent(i));
const variables = { name: 'Zoë', visits: 0 };
const context = {
  lookup: (name) => variables[name],
  assign: (name, value) => (variables[name] = value),
  assignLocal: (name, value) => (variables[name] = value),
  log() {},
  warn(...args) {
    throw new Error(`unexpected warning: ${args.join(' ')}`);
  },
};

const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];

function lexAndExpandAll() {
  const started = performance.now();
  let count = 0;
  for (const content of nodes) count += expandLogic(tokenise(content), context).length;
  if (count === 0) throw new Error('nothing expanded');
  return performance.now() - started;
}
lexAndExpandAll(); // warm-up
const chapterMs = median(Array.from({ length: 7 }, lexAndExpandAll));
const perThousandNodes = (chapterMs / nodes.length) * 1000;
console.log(`lex + expand: ${nodes.length} nodes in ${chapterMs.toFixed(1)} ms`);

// One long node of plain prose: 10,000 words.
const words = [];
while (words.length < 10000) words.push(...sentence().split(' '));
words.length = 10000;
const longNode = words.join(' ');

const profile = mkdtempSync(join(tmpdir(), 'ostrel-bench-'));
const context2 = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.OSTREL_CHROMIUM ?? '/usr/bin/chromium',
  args: [
    '--headless',
    '--no-sandbox',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
  ],
});
try {
  const page = await context2.newPage();
  await page.setContent('<div id="box"><div id="text" style="white-space:pre-line;width:800px"></div></div>');
  await page.addScriptTag({
    content: `
      function log() {} function logWarning() {} function logError(...a) { console.error(...a); }
      const Store = { Get: () => undefined, Set() {} };
      const Assets = {}; const SceneManager = {}; const AudioManager = {};
      ${applicationJs}
      ${revealerJs}
      window.Revealer = Revealer;`,
  });

  const runs = await page.evaluate(
    async ({ content, wordList }) => {
      const { Revealer } = window;
      const text = document.getElementById('text');
      const chapter = { id: 'bench', nodes: [{ id: 'long', isStartNode: true, content }] };
      const timeReveal = async () => {
        const started = performance.now();
        const control = await Revealer.StartRevealChapter(chapter);
        await control.promise;
        void text.offsetHeight; // include layout
        return performance.now() - started;
      };
      const timePlain = () => {
        text.replaceChildren();
        const started = performance.now();
        const node = document.createTextNode('');
        text.appendChild(node);
        for (let i = 0; i < wordList.length; i++) node.appendData(i ? ' ' + wordList[i] : wordList[i]);
        void text.offsetHeight;
        return performance.now() - started;
      };
      Revealer.Init(text, { speed: 0 });
      const result = { reveal: [], typewriter: [], plain: [] };
      for (let r = 0; r < 7; r++) {
        result.plain.push(timePlain());
        result.reveal.push(await timeReveal());
        if (text.textContent.length !== content.length) throw new Error('the reveal lost text');
      }
      // The full per-character path, as when a scene listens to every character.
      Revealer.Register('OnTextCharPlace', () => {});
      for (let r = 0; r < 3; r++) result.typewriter.push(await timeReveal());
      return result;
    },
    { content: longNode, wordList: words },
  );

  const revealMs = median(runs.reveal);
  const plainMs = median(runs.plain);
  const typewriterMs = median(runs.typewriter);
  const perThousandWords = (revealMs / words.length) * 1000;
  const plainPerThousand = (plainMs / words.length) * 1000;
  console.log(`reveal at zero delay: ${words.length} words in ${revealMs.toFixed(1)} ms`);
  console.log(`plain append (anchor): ${words.length} words in ${plainMs.toFixed(1)} ms`);
  console.log(
    `with a per-character listener: ${words.length} words in ${typewriterMs.toFixed(1)} ms` +
      ` (${((typewriterMs / words.length) * 1000).toFixed(2)} ms per 1,000 words)`,
  );
  console.log(
    `${perThousandNodes.toFixed(2)} ms per 1,000 nodes; ${perThousandWords.toFixed(2)} ms per 1,000 words; ` +
      `ratio ${(perThousandWords / plainPerThousand).toFixed(2)} vs plain DOM append`,
  );
} finally {
  await context2.close();
  rmSync(profile, { recursive: true, force: true });
}
