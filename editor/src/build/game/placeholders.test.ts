import { describe, expect, it } from 'vitest';
import { cssHexColour, importMap, moduleScriptTags, sceneList } from './placeholders';

describe('page placeholders', () => {
  it.each([
    [{ narrative: false, '3d': false, spine: false }, ''],
    [{ narrative: true, '3d': true, spine: false }, '<script type="importmap">\n{"imports": {"three":"./vendor/three/three.module.js","three/addons/":"./vendor/three/examples/jsm/"}}\n</script>'],
    [{ narrative: true, '3d': false, spine: true }, '<script type="importmap">\n{"imports": {"@esotericsoftware/spine-player":"./vendor/spine/spine-player.js"}}\n</script>'],
  ])('import map for %o', (modules, expected) => {
    expect(importMap(modules)).toBe(expected);
  });

  it('writes the module script elements only for modules that are on', () => {
    expect(moduleScriptTags({ narrative: true, '3d': true, spine: true })).toEqual({
      REVEALER_SCRIPT_TAG: '<script src="revealer.js"></script>',
      OX3D_PLAYER_SCRIPT_TAG: '<script type="module" src="managers/ox3dPlayer.js"></script>',
      SPINE_PLAYER_SCRIPT_TAG: '<script type="module" src="managers/spinePlayerLoader.js"></script>',
    });
    expect(Object.values(moduleScriptTags({ narrative: false, '3d': false, spine: false }))).toEqual(['', '', '']);
  });

  it('names scenes in the page by keys that need no identifier rules', () => {
    expect(sceneList(['2nd_act', 'a"b#c'])).toBe('<script src="assets/scenes/2nd_act.js"></script>\n<script src="assets/scenes/a%22b%23c.js"></script>');
  });
});

describe('the stage colour', () => {
  it.each([
    ['#101018', '#101018'],
    ['#AbC', '#AbC'],
    ['#000;}body{display:none}', null],
    ['#1010180', null],
    ['#10101', null],
    ['red', null],
    ['#10101g', null],
    ['#101018\n', null],
    [0x101018, null],
  ])('%j → %j', (value, expected) => {
    expect(cssHexColour(value)).toBe(expected);
  });
});
