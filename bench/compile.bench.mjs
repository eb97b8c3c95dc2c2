// The scene compiler at scale: a generated 2,000-node scene and 200 scenes of 50 nodes, against the
// anchor of parsing the same generated scripts with acorn (the least any consumer of them does).
// Last line: ms per 1,000 nodes; ratio of compiling to parsing the output.
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { parse } from 'acorn';
import { build } from 'rolldown';
import { createSceneGenerator } from './support/sceneGenerator.mjs';

// Node cannot load the TypeScript sources itself: bundle the compiler once, inside the repository
// so that its import of acorn resolves.
mkdirSync('build', { recursive: true });
const out = mkdtempSync('build/compile-bench-');
await build({
  input: 'editor/src/scene/compiler/sceneBuilder.ts',
  output: { file: join(out, 'sceneBuilder.mjs'), format: 'esm' },
  external: ['acorn'],
  logLevel: 'silent',
});
const { sceneBuilder } = await import(pathToFileURL(join(out, 'sceneBuilder.mjs')).href);
rmSync(out, { recursive: true, force: true });

const { makeScene } = createSceneGenerator(7);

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
console.log(
  `compiled ${totalNodes} nodes in ${compileMs.toFixed(1)} ms (${(bytes / 1e6).toFixed(1)} MB of script); acorn parsed it in ${parseMs.toFixed(1)} ms`,
);
console.log(
  `${((compileMs / totalNodes) * 1000).toFixed(2)} ms per 1,000 nodes; ratio ${(compileMs / parseMs).toFixed(2)} vs acorn parse of the output`,
);
