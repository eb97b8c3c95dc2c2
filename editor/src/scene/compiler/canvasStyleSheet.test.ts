import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { walkNodes, type SceneNode } from '../document/nodeTypes';
import { loadSceneText } from '../document/sceneDocument';
import { compilerOf } from '../nodes';
import { assetPath, cssUrl } from './emit';
import { canvasStyleSheet, placementDeclarations, sceneBuilder } from './sceneBuilder';

const goldenDir = join(__dirname, 'golden');
const scenes = readdirSync(goldenDir)
  .filter((name) => name.endsWith('.oxsc'))
  .map((name) => name.replace(/\.oxsc$/, ''));

/** The CSS inside a compiled scene's template literal. */
const compiledCss = (code: string) =>
  code
    .split('style.textContent = `\n')[1]!
    .split('\n\t\t`;')[0]!
    .replace(/\\([`$\\])/g, '$1');

describe("the canvas's style sheet", () => {
  it.each(scenes)('is the game’s CSS less each node’s placement (%s)', (name) => {
    const text = readFileSync(join(goldenDir, `${name}.oxsc`), 'utf8');
    const game = compiledCss(sceneBuilder(loadSceneText(text).root, name));
    const root = loadSceneText(text).root;
    // Placement lines as the game writes them in each node's own rule.
    const flowOf = new Map<SceneNode, boolean>();
    walkNodes(root as SceneNode, (node, parent) => flowOf.set(node, !!parent && compilerOf(parent).childrenFlow(parent)));
    let expected = game;
    walkNodes(root as SceneNode, (node) => {
      if (node === (root as SceneNode)) return;
      const rule = `.scene-${node.id.replace(/[^\w-]/g, (c) => `\\${c}`)} {\n`;
      const at = expected.indexOf(rule);
      if (at < 0) return;
      const end = expected.indexOf('\n\t\t}', at);
      let body = expected.slice(at + rule.length, end);
      for (const line of placementDeclarations(node, flowOf.get(node)!)) body = body.replace(`\t\t\t${line}\n`, '');
      expected = expected.slice(0, at + rule.length) + body + expected.slice(end);
    });
    expect(canvasStyleSheet(root, name, { assetUrl: (path) => cssUrl(assetPath(path)) })).toBe(expected);
  });

  it('marks every declaration important for the canvas, keyframes excepted, and drops "pointer-events: none"', () => {
    const root = loadSceneText(readFileSync(join(goldenDir, 'basic.oxsc'), 'utf8')).root;
    const node = root.children[0]!;
    node.props.css = [
      'color: red',
      'pointer-events: none',
      'background: url("data:image/png;base64,AA;BB") no-repeat; opacity: 1 !important',
    ];
    root.props.animations = [{ key: 'glow', animation: '0% { opacity: 0 } 100% { opacity: 1 }' }];
    const css = canvasStyleSheet(root, 'basic', { assetUrl: (path) => cssUrl(assetPath(path)), important: true });
    const rule = css.slice(css.indexOf(`.scene-${node.id} {`), css.indexOf('}', css.indexOf(`.scene-${node.id} {`)));
    expect(rule).toContain('color: red !important;');
    expect(rule).toContain('background: url("data:image/png;base64,AA;BB") no-repeat !important;');
    expect(rule).toContain('opacity: 1 !important;');
    expect(rule).not.toContain('!important !important');
    expect(css).not.toMatch(/pointer-events:\s*none/);
    expect(css).toContain('0% { opacity: 0 } 100% { opacity: 1 }');
    // The game's own sheet is untouched by the canvas's mode.
    expect(sceneBuilder(root, 'basic')).toContain('\t\t\tcolor: red;\n');
  });

  it('names assets through the given resolver and leaves the document as it was', () => {
    const root = loadSceneText(readFileSync(join(goldenDir, 'basic.oxsc'), 'utf8')).root;
    root.props.bgImage = 'assets/Back Drop.png';
    const before = JSON.stringify(root);
    const css = canvasStyleSheet(root, 'basic', { assetUrl: (path) => `url("blob:${String(path)}")` });
    expect(css).toContain('background-image: url("blob:assets/Back Drop.png")');
    expect(css).not.toContain('assets/back_drop.png');
    expect(JSON.stringify(root)).toBe(before);
  });
});
