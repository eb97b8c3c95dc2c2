import { readFileSync } from 'node:fs';
import { Script, createContext, runInContext } from 'node:vm';
import { describe, expect, it } from 'vitest';
import { tokenise } from '../narrative/markup/core.js';
import { embedMarkupCore, embeddableCore, MARKUP_CORE_PLACEHOLDER } from './embedMarkupCore';
import { revealerScript } from './revealerScript';

const coreFile = readFileSync(new URL('../narrative/markup/core.js', import.meta.url), 'utf8');
const templateFile = readFileSync(new URL('../../../runtime-templates/revealer.js', import.meta.url), 'utf8');
// The page's first script, which the Revealer takes its listener lists from.
const applicationFile = readFileSync(new URL('../../../runtime-templates/managers/application.js', import.meta.url), 'utf8');

describe("the game's revealer.js", () => {
  it('carries the markup module text itself, up to its exports', () => {
    const script = revealerScript();
    const at = templateFile.indexOf(MARKUP_CORE_PLACEHOLDER);
    const core = embeddableCore(coreFile);
    expect(core.length).toBeGreaterThan(coreFile.length * 0.9);
    expect(coreFile.slice(core.length)).toMatch(/^\/\/ ---- end of the embedded core[^\n]*\n\nexport default MarkupCore;\nexport \{/);
    expect(script.slice(0, at)).toBe(templateFile.slice(0, at));
    expect(script.slice(at, at + core.length)).toBe(core);
    expect(script.slice(at + core.length)).toBe(templateFile.slice(at + MARKUP_CORE_PLACEHOLDER.length));
  });

  it('is a classic script whose lexer is the module one', () => {
    const script = revealerScript();
    expect(() => new Script(script)).not.toThrow();
    const context = createContext({});
    const Revealer = runInContext(`${applicationFile}\n${script}\nRevealer`, context);
    const sample = 'Hi <b>Zoë</b>[Pause(1)]\n{set($a, 1)}{if ($a)\nyes\n}/* c */ done`\n!';
    expect(JSON.stringify(Revealer.Tokenise(sample))).toBe(JSON.stringify(tokenise(sample)));
  });

  it('refuses a template or core that lost its markers', () => {
    expect(() => embedMarkupCore('no placeholder', coreFile)).toThrow(/placeholder/);
    expect(() => embedMarkupCore(MARKUP_CORE_PLACEHOLDER, 'const x = 1;')).toThrow(/end marker/);
  });
});
