// The scene compiler at scale: a generated 2,000-node scene and 200 scenes of 50 nodes, against the
// anchor of parsing the same generated scripts with acorn (the least any consumer of them does).
// Last line: ms per 1,000 nodes; ratio of compiling to parsing the output.
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { parse } from 'acorn';
import { build } from 'rolldown';

// Node cannot load the TypeScript sources itself: bundle the compiler once, inside the repository
// so that its import of acorn resolves.
mkdirSync('build', { recursive: true });
const out = mkdtempSync('build/compile-bench-');
await build({ input: 'editor/src/scene/compiler/sceneBuilder.ts', output: { file: join(out, 'sceneBuilder.mjs'), format: 'esm' }, external: ['acorn'], logLevel: 'silent' });
const { sceneBuilder } = await import(pathToFileURL(join(out, 'sceneBuilder.mjs')).href);
rmSync(out, { recursive: true, force: true });

let seed = 7;
const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
const types = ['container', 'text', 'image', 'button', 'slider', 'checkbox', 'textinput', 'marker', 'particles'];
let counter = 0;

function makeNode(type) {
  const id = `${type.slice(0, 3)}-${(counter++).toString(16).padStart(8, '0')}-0000`;
  const props = {
    text: { content: `Line ${counter} with \`ticks\` and \${braces}`, fontSize: 24, color: '#fff', states: [{ name: 'show', css: ['opacity: 1'] }] },
    image: { src: `assets/images/Picture ${counter}.png`, objectFit: random() < 0.3 ? 'tile' : 'contain', flipH: random() < 0.2 },
    button: { src: 'assets/ui/Button.png', hoverSrc: 'assets/ui/Button Hover.png', action: 'runAction', actionTarget: `choose(${counter})` },
    slider: { min: 0, max: 10, value: 5, action: 'setValue' },
    checkbox: { label: 'Option', changeAction: 'toggle' },
    textinput: { placeholder: 'Name', changeAction: 'typed' },
    container: { background: 'rgba(0,0,0,0.4)', layout: random() < 0.3 ? 'row' : 'none', css: ['filter: blur(1px)'] },
    particles: { emissionRate: 20 },
    marker: { referenceable: true },
  }[type];
  return { name: `${type} ${counter}`, id, type, visible: true, x: Math.round(random() * 1200), y: Math.round(random() * 700), w: 120, h: 40,
    rotation: random() < 0.2 ? 15 : 0, scaleX: 1, scaleY: 1, skewX: 0, skewY: 0, originX: 50, originY: 50, opacity: 1, zIndex: 0, props, children: [] };
}

/** A scene of `size` nodes: containers take the next few nodes as children. */
function makeScene(size) {
  const root = { id: '__root__', type: 'container', name: 'Scene', props: { bgColor: '#000', script: 'onEnter() {},\nchoose(n) { this.n = n; },' }, children: [] };
  const open = [root];
  for (let i = 0; i < size; i++) {
    const node = makeNode(types[Math.floor(random() * types.length)]);
    open[Math.floor(random() * open.length)].children.push(node);
    if (node.type === 'container') open.push(node);
  }
  return root;
}

const big = makeScene(2000);
const small = Array.from({ length: 200 }, () => makeScene(50));
const totalNodes = 2000 + 200 * 50;

function compileAll() {
  const scripts = [sceneBuilder(big, 'big_scene', [], false, false)];
  small.forEach((root, i) => scripts.push(sceneBuilder(root, `scene_${i}`, [], false, false)));
  return scripts;
}

function best(run, rounds = 5) {
  let fastest = Infinity;
  for (let i = 0; i < rounds; i++) {
    const start = performance.now();
    run();
    fastest = Math.min(fastest, performance.now() - start);
  }
  return fastest;
}

const scripts = compileAll(); // warm-up, and the anchor's input
const compileMs = best(compileAll);
const parseMs = best(() => scripts.forEach((code) => parse(code, { ecmaVersion: 'latest' })));
const bytes = scripts.reduce((sum, code) => sum + code.length, 0);
console.log(`compiled ${totalNodes} nodes in ${compileMs.toFixed(1)} ms (${(bytes / 1e6).toFixed(1)} MB of script); acorn parsed it in ${parseMs.toFixed(1)} ms`);
console.log(`${((compileMs / totalNodes) * 1000).toFixed(2)} ms per 1,000 nodes; ratio ${(compileMs / parseMs).toFixed(2)} vs acorn parse of the output`);
