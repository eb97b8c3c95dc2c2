// Assembles the fixture game: the runtime templates filled with the fixture's values and written
// where a build writes them, plus the fixture's scenes as the compiler writes them from
// "documents/" (a unit test keeps the two in step).
import { cpSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fillTemplate } from '../../runtime-templates/testing/templates.mjs';

const fixtureDir = 'e2e/fixtures/game';

// The runtime files of a game without the 3D, Spine and Narrative modules, by output path (the
// template folder mirrors the game's layout).
export const runtimeFiles = [
  'index.html',
  'style.css',
  'main.js',
  'store.js',
  'sceneBase.js',
  'runtime.js',
  'managers/application.js',
  'managers/sceneManager.js',
  'managers/audioManager.js',
  'managers/saveManager.js',
  'managers/inputManager.js',
  'managers/dragDropManager.js',
  'managers/particleEngine.js',
];

/** Writes the fixture game into `outDir` (emptied first) and returns it. */
export function buildFixtureGame(outDir = 'build/fixture-game') {
  const values = JSON.parse(readFileSync(join(fixtureDir, 'placeholders.json'), 'utf8'));
  const filled = Object.fromEntries(
    Object.entries(values).map(([name, value]) => [name, typeof value === 'string' ? value : JSON.stringify(value, null, 2)]),
  );
  rmSync(outDir, { recursive: true, force: true });
  for (const file of runtimeFiles) {
    mkdirSync(dirname(join(outDir, file)), { recursive: true });
    writeFileSync(join(outDir, file), fillTemplate(file, filled));
  }
  cpSync(join(fixtureDir, 'assets'), join(outDir, 'assets'), { recursive: true });
  return outDir;
}
