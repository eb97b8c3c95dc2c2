import { existsSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { parse } from 'acorn';
import { describe, expect, it } from 'vitest';
import { reactive } from 'vue';
import { loadSceneText } from '../document/sceneDocument';
import { keyFromPath } from '../document/sceneKey';
import type { RootNode } from '../document/nodeTypes';
import { moduleReferences, sceneBuilder, type TextStyle } from './sceneBuilder';

const goldenDir = join(__dirname, 'golden');
const styles: TextStyle[] = [
  {
    key: 'fancy',
    font: 'Lora',
    css: ['text-shadow: 0 0 4px #000', 'animation: wobble 1s infinite'],
    groups: [{ selector: ':hover', css: ['color: gold'] }],
    animations: [{ key: 'wobble', animation: 'from { rotate: -2deg } to { rotate: 2deg }' }],
  },
];

/**
 * Compares generated code with its reviewed file. A missing file fails like a changed one:
 * OSTREL_UPDATE_GOLDEN=1 writes the files after a deliberate change, for review in the diff.
 */
function expectGolden(path: string, code: string) {
  if (process.env.OSTREL_UPDATE_GOLDEN) writeFileSync(path, code);
  expect(existsSync(path), `${path} is missing; run with OSTREL_UPDATE_GOLDEN=1 to write it`).toBe(true);
  expect(code).toBe(readFileSync(path, 'utf8'));
}

function compileFixture(name: string, include3d = true, includeSpine = true) {
  const doc = loadSceneText(readFileSync(join(goldenDir, `${name}.oxsc`), 'utf8'));
  return sceneBuilder(doc.root, keyFromPath(doc.name), styles, include3d, includeSpine);
}

const parses = (code: string) => parse(code, { ecmaVersion: 'latest', sourceType: 'script' });

describe('sceneBuilder', () => {
  const fixtures = readdirSync(goldenDir)
    .filter((file) => file.endsWith('.oxsc'))
    .map((file) => file.replace('.oxsc', ''));

  it.each(fixtures)('compiles %s to its reviewed output, which parses', (name) => {
    const code = compileFixture(name);
    expect(() => parses(code)).not.toThrow();
    expectGolden(join(goldenDir, `${name}.js`), code);
  });

  it('keeps hostile values inside the strings and comments they belong to', () => {
    const code = compileFixture('hostile');
    // No line starts a call to "alert" outside a string, template or comment: nothing the document holds became code.
    expect(code).not.toMatch(/^[^"`/]*alert\(/m);
    expect(code).toContain('window.scenes["2nd_act"] = ');
    expect(code).toContain('SceneManager.Register("2nd_act", window.scenes["2nd_act"]);');
    expect(code).toContain('// evil  alert(1); /* line two');
    // CSS escapes survive the template literal: the style text holds "\201C" itself.
    const css = /style\.textContent = `([\s\S]*?)\t\t`;/.exec(code)![1]!;
    expect(new Function(`return \`${css}\`;`)()).toContain('content: "\\201C"');
    // A handler whose argument text would close the call is no reference at all.
    expect(code).not.toContain('this.go?.(1); })');
    expect(code).toContain(`this.go?.('a"b', e)`);
  });

  it.each([
    ['a scene without script', { script: '' }, '\tstate: {}'],
    ['music reduced to its built name', { music: 'assets/audio/music/Theme Song.mp3' }, 'AudioManager.PlayMusic("theme_song");'],
  ])('%s', (_label, props, expected) => {
    const root = { id: '__root__', type: 'container', props, children: [] } as unknown as RootNode;
    expect(sceneBuilder(root, 'x', [], false, false)).toContain(expected);
  });

  it('writes node CSS by the document: units, origins, tiles and particles', () => {
    const code = compileFixture('basic');
    expect(code).toContain('left: 50%;');
    expect(code).toContain('transform-origin: 0% 100%;');
    expect(code).toContain('const ima_floor = document.createElement("div");');
    expect(code).not.toMatch(/scene-ima-floor \{[^}]*scale\(/);
    const instances = compileFixture('instances');
    expect(instances).toContain('par_sparks.width = 50;');
    expect(instances).toContain('par_sparks.height = 200;');
    expect(compileFixture('controls')).not.toContain('fill.png');
  });

  it('leaves 3D and Spine players out when their module is off, but still finds the files they would play', () => {
    const code = compileFixture('instances', false, false);
    expect(code).not.toContain('Ox3dPlayer');
    expect(code).not.toContain('mountSpinePlayer');
    const doc = loadSceneText(readFileSync(join(goldenDir, 'instances.oxsc'), 'utf8'));
    expect(moduleReferences(doc.root, '3d')).toEqual(['assets/3d/Main Room.ox3d']);
    expect(moduleReferences(doc.root, 'spine')).toEqual(['assets/spine/Hero.json']);
  });

  it("compiles the editor's reactive working copy like the plain document, leaving it untouched", () => {
    const doc = loadSceneText(readFileSync(join(goldenDir, 'basic.oxsc'), 'utf8'));
    const before = JSON.stringify(doc);
    const working = reactive(doc);
    expect(sceneBuilder(working.root, 'main_menu', styles, true, true)).toBe(compileFixture('basic'));
    expect(JSON.stringify(doc)).toBe(before);
  });

  // The fixture game's scene scripts are this compiler's output for its documents, so the runtime's
  // browser tests run on compiled scenes; a compiler change shows up here first.
  it.each(['title', 'level'])("keeps the fixture game's %s.js in step with its document", (key) => {
    const doc = loadSceneText(readFileSync(`e2e/fixtures/game/documents/${key}.oxsc`, 'utf8'));
    const code = sceneBuilder(doc.root, key, [], false, false);
    expectGolden(`e2e/fixtures/game/assets/scenes/${key}.js`, code);
  });
});
